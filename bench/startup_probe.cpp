// The table client's start-up up to its window shown, as one process: the
// client's own main (Qt application, the platform's real backends, the
// compiled pictures, the table window's load with its sounds and layout),
// ended once the table window's first paint is done. The lobby window that
// start-up restores is stood in for here.
//   startup_probe '<command line>'
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <memory>

#include "connection/startup.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/process.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"
#include "platform/window_messages.h"
#include "window/main_form.h"

namespace {

// Notes the first paint of any widget of the table window; the paint pass it
// belongs to is over once the event handling that delivered it returns.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(const mj::TableWindow& form) : form_(form) {}
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && watched->isWidgetType()) {
      const QWidget* top = plat::qtb::WidgetOf(form_);
      if (top && static_cast<QWidget*>(watched)->window() == top) painted = true;
    }
    return false;
  }

 private:
  const mj::TableWindow& form_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  plat::qtb::StartSideSetUp();  // as the client does
  QApplication app(argc, argv);
  plat::qtb::InstallQtPlatform(app);
  InitPictureResources();
  plat::MessageWindow lobby;
  if (!lobby.Bind("Quorrin山庄")) return 1;
  auto form = std::make_unique<mj::TableWindow>();
  PaintWatch watch(*form);
  app.installEventFilter(&watch);
  mj::Form_Load(argv[1]);
  if (!form->Visible()) return 1;
  QElapsedTimer waited;
  waited.start();
  while (!watch.painted && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  plat::EndProcess(watch.painted ? 0 : 1);
}
