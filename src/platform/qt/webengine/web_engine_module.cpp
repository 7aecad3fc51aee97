// The web views' browser engine: one QWebEngineView per view, loaded only
// with http and https addresses, with no context menu, no pop-up windows and
// no downloads. Built as its own shared object, loaded on the first page.
//
// The pages are drawn in software. The engine's graphics would otherwise need
// an OpenGL context shared with every window, which Qt makes only when told
// before the application exists: that would load the GL driver and start its
// threads at every start-up, page or not. A banner and the shuffle page need
// no GPU.
#include <QByteArray>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>

#include "platform/controls.h"
#include "platform/qt/qt_web_module.h"
#include "platform/web_engine.h"

namespace {

using plat::qtb::DispatchFn;

// The engine's start-up report reads the shared OpenGL context, which a
// software-drawn engine does not have: it would dereference null. So that
// category stays off whatever the logging rules say; the others keep the
// filter that was installed before.
QLoggingCategory::CategoryFilter previousFilter = nullptr;
void QuietEngineContextReport(QLoggingCategory* category) {
  if (previousFilter) previousFilter(category);
  if (qstrncmp(category->categoryName(), "qt.webenginecontext", 19) == 0) {
    for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) category->setEnabled(type, false);
  }
}

void UseSoftwareGraphics() {
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  // The engine's own compositor in software too: otherwise its GPU thread
  // still loads the GL driver (llvmpipe without a GPU) for its first page.
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!flags.contains("--disable-gpu")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
  previousFilter = QLoggingCategory::installFilter(QuietEngineContextReport);
}

bool Loadable(const QUrl& url) { return url.scheme() == "http" || url.scheme() == "https"; }

// Follows links and redirects only to web addresses; opens no new windows
// (createWindow keeps its default, which refuses them).
class GuardedPage : public QWebEnginePage {
 public:
  GuardedPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return Loadable(url); }
};

class QtWebPage : public plat::WebPage {
 public:
  QtWebPage(plat::WebView& view, QWebEngineProfile* profile, DispatchFn dispatch)
      : view_(&view), dispatch_(dispatch), widget_(new QWebEngineView()) {
    widget_->setContextMenuPolicy(Qt::NoContextMenu);
    auto* page = new GuardedPage(profile, widget_.get());
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    widget_->setPage(page);
    QObject::connect(page, &QWebEnginePage::loadingChanged, widget_.get(),
                     [this](const QWebEngineLoadingInfo& info) { Loading(info); });
  }
  ~QtWebPage() override {
    // The view may be torn down with its window; the widget goes with the page.
    widget_.reset();
  }
  void Load(const std::string& url) override { widget_->load(QUrl(QString::fromStdString(url))); }
  void* RendererWidget() override { return widget_.get(); }

 private:
  void Loading(const QWebEngineLoadingInfo& info) {
    // An HTTP error status (404 ...) fails the page as a browser reports it.
    const bool httpError = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400;
    plat::WebView* view = view_;
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
        (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && httpError)) {
      dispatch_([view] {
        if (auto h = view->NavigateError) h();
      });
    } else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
      // Only the top-level document reports here; frames complete inside it.
      dispatch_([view] {
        if (auto h = view->DownloadComplete) h();
        if (auto h = view->DocumentComplete) h(true);
      });
    }
  }
  plat::WebView* view_;
  DispatchFn dispatch_;
  std::unique_ptr<QWebEngineView> widget_;
};

class QtWebEngine : public plat::WebEngine {
 public:
  explicit QtWebEngine(DispatchFn dispatch) : dispatch_(dispatch) {
    UseSoftwareGraphics();
    // An off-the-record profile: nothing of the pages is kept on disk.
    profile_ = new QWebEngineProfile();
    QObject::connect(profile_, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
  }
  std::unique_ptr<plat::WebPage> CreatePage(plat::WebView& view) override {
    return std::make_unique<QtWebPage>(view, profile_, dispatch_);
  }

 private:
  DispatchFn dispatch_;
  QWebEngineProfile* profile_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) plat::WebEngine* MjCreateWebEngine(DispatchFn dispatch) {
  static QtWebEngine engine(dispatch);
  return &engine;
}
