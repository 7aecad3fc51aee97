// The two web views on a scripted engine: the page is made on the first
// navigation to a web address, only http and https are ever loaded, and the
// table window places, shows and hides the views by their pages' events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/login_state.h"
#include "platform/web_engine.h"
#include "support/table_client_fixture.h"
#include "window/web_views.h"

namespace {

// Stands in for the browser engine so that the tests decide when a page loads or fails. The engine
// makes a page when a view asks for one, and the page records each address in the engine's list
// and does nothing else until a test calls Complete or Fail. Those calls run the handlers that
// WireWebViews put on the views, and the tests then check place, visibility and the banner's
// failure flag.
class ScriptedPage : public plat::WebPage {
 public:
  ScriptedPage(plat::WebView& view, std::vector<std::string>& loads) : view_(view), loads_(loads) {}
  void Load(const std::string& url) override { loads_.push_back(url); }
  void Complete(bool topLevel) {
    if (view_.DocumentComplete) view_.DocumentComplete(topLevel);
  }
  void Fail() {
    if (view_.NavigateError) view_.NavigateError();
  }

 private:
  plat::WebView& view_;
  std::vector<std::string>& loads_;
};

class ScriptedEngine : public plat::WebEngine {
 public:
  std::unique_ptr<plat::WebPage> CreatePage(plat::WebView& view) override {
    ++pages;
    return std::make_unique<ScriptedPage>(view, loads);
  }
  int pages = 0;
  std::vector<std::string> loads;
};

class WebViewsTest : public testsupport::TableClientFixture {
 protected:
  void SetUp() override {
    TableClientFixture::SetUp();
    plat::InstallWebEngine(&engine);
    form = std::make_unique<mj::TableWindow>();
    form->Bird.Move(936, 680, 82, 80);
    mj::WireWebViews(*form);
  }
  void TearDown() override {
    // The window is a base member and would outlive the engine, a derived one, so it is destroyed
    // here while its pages can still refer to the engine's list.
    form.reset();
    plat::InstallWebEngine(nullptr);
    TableClientFixture::TearDown();
  }
  // Needs an earlier navigation that was accepted, since a view has no page before that. The cast
  // holds because ScriptedEngine makes no other kind of page.
  ScriptedPage& Page(plat::WebView& v) { return static_cast<ScriptedPage&>(*v.Page()); }
  ScriptedEngine engine;
};

TEST_F(WebViewsTest, TheBannerIsPlacedOverBirdAndShownWhenItsPageCompletesAndHiddenForGoodWhenOneFails) {
  enum Event { Login, TopDone, FrameDone, Error };
  struct Case {
    const char* what;
    std::vector<Event> events;
    bool visible, overBird;
    int failed;
  } cases[] = {
      {"loaded", {Login, TopDone}, true, true, 0},
      {"a frame of the page loaded", {Login, FrameDone}, true, true, 0},
      {"failed", {Login, Error}, false, false, -1},
      {"failed, then a later login's page", {Login, Error, Login, TopDone}, true, true, -1},
      {"failed, then a frame of a later page", {Login, Error, Login, FrameDone}, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The window serves all the cases, so the flag is cleared for each. Once it is -1, a frame's
    // completion no longer places the banner over Bird, but a whole page's still does.
    mj::BannerFailed = 0;
    plat::WebView& v = form->WebBrowser1;
    v.Move(712, 456, 82, 80);
    v.SetVisible(false);
    for (Event e : c.events) {
      switch (e) {
        case Login:  // as the login result does: navigated, shown, moved off the window
          v.Navigate("http://ads.example/banner");
          v.SetVisible(true);
          v.SetTop(-v.Top());
          break;
        case TopDone: Page(v).Complete(true); break;
        case FrameDone: Page(v).Complete(false); break;
        case Error: Page(v).Fail(); break;
      }
    }
    EXPECT_EQ(v.Visible(), c.visible);
    EXPECT_EQ(v.Left() == form->Bird.Left() + 2 && v.Top() == form->Bird.Top() + 2, c.overBird);
    EXPECT_EQ(mj::BannerFailed, c.failed);
  }
  EXPECT_EQ(engine.pages, 1);  // one page per view, made on its first navigation
}

TEST_F(WebViewsTest, OnlyWebAddressesAreLoadedAndAnyOtherFailsAfterTheCallersHandler) {
  plat::WebView& v = form->WebBrowser2;
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<b>x</b>", "http:///x", "ftp://host/x", ""}) {
    SCOPED_TRACE(url);
    // The refusal arrives through the event loop, not inside Navigate; hiding at once would be
    // undone by the caller's SetVisible(true).
    v.Navigate(url);
    v.SetVisible(true);  // the caller shows it after navigating
    EXPECT_TRUE(v.Visible());
    loop.Advance(5);
    EXPECT_FALSE(v.Visible());
  }
  EXPECT_EQ(engine.pages, 0);
  EXPECT_TRUE(engine.loads.empty());

  // The scheme is matched without regard to case, and the address reaches the page unchanged.
  v.Navigate("HTTPS://ads.example/banner.gamead");
  v.SetVisible(true);
  Page(v).Fail();
  EXPECT_FALSE(v.Visible());
  EXPECT_EQ(engine.loads, (std::vector<std::string>{"HTTPS://ads.example/banner.gamead"}));
  EXPECT_EQ(mj::BannerFailed, 0);  // the shuffle page's failure is not the banner's
}

TEST_F(WebViewsTest, WithoutAnEngineEveryNavigationFails) {
  // Replaces the engine from SetUp, so even a web address has nothing to load it and must fail in
  // the same delayed way.
  plat::InstallWebEngine(nullptr);
  form->WebBrowser1.Navigate("http://ads.example/banner");
  form->WebBrowser1.SetVisible(true);
  loop.Advance(5);
  EXPECT_FALSE(form->WebBrowser1.Visible());
  EXPECT_EQ(mj::BannerFailed, -1);
}

}  // namespace
