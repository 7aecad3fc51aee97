// The table window MainForm: the start-up object, alive for the whole process.
// It holds the table area Pic1 and, inside it, every control of the table; the
// controls are created with the window (after the platform's backends are
// installed) at their design places, sizes, pictures, fonts and colours. The
// start-up layout then moves them and loads the further array elements.
//
// Units: the window's own coordinates are twips (15 to the pixel); Pic1 and
// everything inside it use the pixel of the 1024 x 768 table.
#pragma once

#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/socket.h"
#include "platform/timer.h"

namespace mj {

// The application's name: the table window's title and the caption of its messages.
inline constexpr const char* kAppTitle = "Velmora麻将";

class TableWindow : public plat::Form {
 public:
  TableWindow();
  ~TableWindow() override;

  // --- On the window itself (twips) ---------------------------------------
  // The skin picture, hidden; the frame is painted from its pieces.
  plat::Image& Skin;
  // Store of the 16 dice pictures, beneath the table area and never seen.
  plat::ControlArray<plat::Image> SZ_Image;
  // Title strip of the skin frame: icon, caption, drag strip, caption buttons.
  // Element 0 of ImgMin/ImgClose is the visible button; 1, 2, 3 hold the
  // normal, hover and pressed pictures.
  plat::Image& ImgIcon;
  plat::Label& lcaption;
  plat::Label& LbMove;
  plat::ControlArray<plat::Image> ImgMin;
  plat::ControlArray<plat::Image> ImgClose;
  // The window's icon, shown in the title strip.
  plat::PictureRef Icon;

  // The table area, 1024 x 768 pixels in the design, measured in twips on the
  // window and in pixels inside; Pic2 holds the small-scale background.
  plat::PictureBox& Pic1;
  plat::PictureBox& Pic2;

  // --- Images of the table area, back to front ---------------------------
  plat::Image& imgLocation;             // strip behind the location and the quick-phrase buttons
  plat::Image& Bird;                    // mascot
  plat::Image& Host;                    // dealer panel, under the wind label Zhuang
  plat::Image& Time_Img;                // reply countdown clock
  plat::Image& ZhiNan;                  // compass
  plat::Image& imgBeishu;               // dice-doubling sign
  plat::Image& Imgwealth;               // wealth-doubling sign
  plat::Image& ImgShuffle;              // seat-shuffle banner
  plat::ControlArray<plat::Image> Tou;  // face pictures by relative seat
  plat::ControlArray<plat::Image> OK;   // ready marks by relative seat
  plat::Image& Bank;                    // prop store
  plat::Image& imgword1;                // quick-phrase buttons
  plat::Image& imgword2;
  plat::ControlArray<plat::Image> AnNiu;      // function buttons; the layout adds 1..8
  plat::ControlArray<plat::Image> Operation;  // claim buttons; the layout adds 1..4
  plat::ControlArray<plat::Image> MJ_Image;   // one image per tile; the layout adds 1..135
  plat::ControlArray<plat::Image> imgsezi;    // (0..1) small dice
  plat::ControlArray<plat::Image> Sai_Image;  // (0..1) the two thrown dice
  plat::ControlArray<plat::Image> Chi;        // (0..5) chi choices
  plat::ControlArray<plat::Image> Gang;       // (0..4) gang choices
  plat::ControlArray<plat::Image> Speak;      // (0..2) operation balloons of seats 1..3
  plat::Image& Words;                         // operation word over a balloon
  plat::ControlArray<plat::Image> ImgProp;    // treasure chests

  // --- Labels of the table area ------------------------------------------
  plat::ControlArray<plat::Label> Nid;    // nickname by relative seat
  plat::ControlArray<plat::Label> Cash;   // gold by relative seat
  plat::ControlArray<plat::Label> Level;  // level title by relative seat
  plat::Label& Location;
  plat::Label& Number;                     // countdown seconds
  plat::Label& Zhuang;                     // dealer wind
  plat::Label& lblDifen;                   // dice-doubling multiplier
  plat::Label& lbwealth;                   // wealth-doubling multiplier
  plat::ControlArray<plat::Label> lbfont;  // (0..2) rule notices
  plat::Label& LblShuffle;
  plat::Label& LbProp;  // prop tip
  plat::Label& Lbchat;  // chat-log toggle

  // --- Windowed controls of the table area -------------------------------
  plat::ControlArray<plat::ListBox> Sysmsg;  // (0..1) the two-line system message list
  plat::TextBox& Chat;                       // chat input
  plat::WebView& WebBrowser1;                // banner
  plat::WebView& WebBrowser2;                // page shown while the seats are shuffled

  // The window's own font size (points); labels keep the font they were given.
  double FontSize = 9;

  plat::Timer TimerBong;       // the 50 ms scheduler tick
  plat::Timer TimerKeepAlive;  // the keep-alive, every 5 s
  plat::Timer TimerChat;       // chat rate limit
  plat::Timer TimerShuffle;    // the seat-shuffle caption
  plat::Timer TimerProp;       // prop tip and chest animation
  plat::SocketControl Winsock1;
};

// The one table window; null until RunTableClient (or a test) creates it.
extern TableWindow* MainForm;
// The table window for code that draws into it: an invalid call when it does
// not exist.
TableWindow& Form();

// Creates the table window, loads it with the command line (the arguments
// after the program's name joined with blanks) and handles events until the
// process ends.
int RunTableClient(int argc, char** argv);

}  // namespace mj
