// The table window MainForm: the start-up object, alive for the whole process.
// It holds the table area Pic1 and, inside it, every control of the table; the
// controls are created with the window (after the platform's backends are
// installed) at their design places, sizes, fonts and colours.
#pragma once

#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/socket.h"
#include "platform/timer.h"

namespace mj {

class TableWindow : public plat::Form {
 public:
  TableWindow();
  ~TableWindow() override;

  // The table area, 1024 x 768 pixels in the design, measured in twips on the
  // window and in pixels inside; Pic2 holds the small-scale background.
  plat::PictureBox& Pic1;
  plat::PictureBox& Pic2;

  plat::ControlArray<plat::ListBox> Sysmsg;  // (0..1) the two-line system message list
  plat::Label& Location;
  plat::Image& Host;
  plat::Label& Zhuang;
  plat::Image& Time_Img;
  plat::Label& Number;
  plat::Label& LblShuffle;
  plat::Image& ImgShuffle;
  plat::WebView& WebBrowser2;
  plat::ControlArray<plat::Image> AnNiu;  // function buttons; the layout adds 1..8
  plat::ControlArray<plat::Image> Speak;  // (0..2) operation balloons of seats 1..3
  plat::Image& Words;

  plat::Timer TimerBong;       // the 50 ms scheduler tick
  plat::Timer TimerKeepAlive;  // the keep-alive, every 5 s
  plat::Timer TimerShuffle;    // the seat-shuffle caption
  plat::SocketControl Winsock1;
};

// The one table window; null until RunTableClient (or a test) creates it.
extern TableWindow* MainForm;

// Creates the table window, loads it with the command line (the arguments
// after the program's name joined with blanks) and handles events until the
// process ends.
int RunTableClient(int argc, char** argv);

}  // namespace mj
