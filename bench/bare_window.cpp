// The yardstick of the start-up benchmark: a bare Qt Widgets program that only
// shows a frameless window of the given size and ends once the shown window's
// first events have been handled.
//   bare_window WIDTH HEIGHT
#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowFlags(Qt::FramelessWindowHint);
  window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
  window.show();
  QApplication::processEvents();
  _exit(window.isVisible() ? 0 : 1);
}
