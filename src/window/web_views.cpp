#include "window/web_views.h"

#include "data/login_state.h"
#include "window/main_form.h"

namespace mj {

namespace {

void PlaceBanner(TableWindow& f) {
  f.WebBrowser1.Move(f.Bird.Left() + 2, f.Bird.Top() + 2);
  f.WebBrowser1.ZOrder(0);
}

}  // namespace

void WebBrowser1_DocumentComplete(bool topLevel) {
  if (!MainForm) return;
  TableWindow& f = *MainForm;
  if (BannerFailed == 0) {
    PlaceBanner(f);
    f.WebBrowser1.SetVisible(true);
  }
  // After a failure the page is put back in place; whether it shows is the
  // login result's decision.
  if (topLevel) PlaceBanner(f);
}

void WebBrowser1_NavigateError() {
  if (!MainForm) return;
  MainForm->WebBrowser1.SetVisible(false);
  BannerFailed = -1;
}

void WebBrowser2_NavigateError() {
  if (MainForm) MainForm->WebBrowser2.SetVisible(false);
}

void WireWebViews(TableWindow& f) {
  f.WebBrowser1.DocumentComplete = [](bool topLevel) { WebBrowser1_DocumentComplete(topLevel); };
  f.WebBrowser1.NavigateError = [] { WebBrowser1_NavigateError(); };
  f.WebBrowser2.NavigateError = [] { WebBrowser2_NavigateError(); };
}

}  // namespace mj
