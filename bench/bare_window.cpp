// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows
// a frameless window of the given size, paints one line of Chinese text on it
// (so that it pays the font set-up, as any window with text does) and ends
// once that first paint is done (with "stay", it runs on until it is ended, so
// that its memory and threads can be read while its window is shown).
//   bare_window WIDTH HEIGHT [stay]
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <string_view>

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
  if (argc != 3 && argc != 4) return 2;
  const bool stay = argc == 4 && std::string_view(argv[3]) == "stay";
  QApplication app(argc, argv);
  TextWindow window;
  window.setWindowFlags(Qt::FramelessWindowHint);
  window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
  window.show();
  QElapsedTimer waited;
  waited.start();
  while (!window.painted && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (stay && window.painted) return QApplication::exec();
  _exit(window.painted ? 0 : 1);
}
