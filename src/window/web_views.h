// The table window's two web views: the banner WebBrowser1 over the mascot
// Bird and the page WebBrowser2 shown while the seats are shuffled. They are
// navigated elsewhere (the login result, the shuffle); here they react to
// their pages: a loaded banner is placed over Bird and shown, a page that
// fails to load hides its view.
#pragma once

namespace mj {

class TableWindow;

// topLevel: the completed document is the view's own page, not a frame in it.
void WebBrowser1_DocumentComplete(bool topLevel);
void WebBrowser1_NavigateError();
void WebBrowser2_NavigateError();

void WireWebViews(TableWindow& form);

}  // namespace mj
