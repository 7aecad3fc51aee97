// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows
// a frameless window of the given size, paints one line of Chinese text on it
// (so that it pays the font set-up, as any window with text does) and ends
// once that first paint is done.
//   bare_window WIDTH HEIGHT
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

namespace {

class TextWindow : public QWidget {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 96, 64));
    QFont f(QStringLiteral("SimSun"));
    f.setPointSizeF(12);
    p.setFont(f);
    p.setPen(QColor(0, 255, 0));
    p.drawText(QPointF(20, 40), QStringLiteral("正在连接服务器..."));
    painted = true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QApplication app(argc, argv);
  TextWindow window;
  window.setWindowFlags(Qt::FramelessWindowHint);
  window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
  window.show();
  QElapsedTimer waited;
  waited.start();
  while (!window.painted && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  _exit(window.painted ? 0 : 1);
}
