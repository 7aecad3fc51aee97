// The web views' engine as the Qt backend installs it: the browser module is
// loaded with the first page, and the desktop's URL handler opens addresses in
// the user's browser.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_parts.h"
#include "platform/qt/qt_web_module.h"
#include "platform/web_engine.h"

namespace plat::qtb {

namespace {

// A page of a view whose engine could not be loaded: every load fails. The
// failure is reported once the caller is done; the page (and so the view that
// owns it) may go before that, which drops the report.
class FailingPage : public plat::WebPage {
 public:
  explicit FailingPage(plat::WebView& view) : view_(&view) {}
  void Load(const std::string&) override {
    plat::WebView* view = view_;
    QTimer::singleShot(0, &guard_, [view] {
      Dispatch([view] {
        if (auto h = view->NavigateError) h();
      });
    });
  }

 private:
  plat::WebView* view_;
  QObject guard_;  // the pending report's context: it goes with the page
};

class LazyWebEngine : public plat::WebEngine {
 public:
  std::unique_ptr<plat::WebPage> CreatePage(plat::WebView& view) override {
    if (!tried_) {
      tried_ = true;
      engine_ = LoadModule();
    }
    if (!engine_) return std::make_unique<FailingPage>(view);
    return engine_->CreatePage(view);
  }

 private:
  static plat::WebEngine* LoadModule() {
    const QByteArray path = (QCoreApplication::applicationDirPath() + "/" + kWebEngineModule).toLocal8Bit();
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      std::fprintf(stderr, "web views: %s\n", dlerror());
      return nullptr;
    }
    auto create = reinterpret_cast<CreateWebEngineFn>(dlsym(handle, kWebEngineEntry));
    return create ? create(&Dispatch) : nullptr;
  }
  bool tried_ = false;
  plat::WebEngine* engine_ = nullptr;
};

}  // namespace

void InstallQtWeb() {
  static LazyWebEngine engine;
  plat::InstallWebEngine(&engine);
  plat::InstallUrlOpener([](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); });
}

}  // namespace plat::qtb
