/*
 * Builds the table window with its controls and runs the client's event loop. The constructor
 * creates the controls through small design helpers, wires timers, socket and close handling, and
 * publishes the window in the global MainForm as one of its last steps; the destructor withdraws
 * it again. Other code reaches the window through that pointer or through Form(), which raises an
 * error when there is none. RunTableClient creates the window first, then runs Form_Load, then
 * handles events without returning.
 */
#include "window/main_form.h"

#include "connection/frame_codec.h"
#include "connection/scheduler.h"
#include "connection/startup.h"
#include "platform/errors.h"
#include "platform/event_loop.h"
#include "settlement/prop_plugin.h"
#include "window/skin_frame.h"

namespace mj {

// Not an owning pointer: RunTableClient holds the window. It is null until the constructor is
// nearly done and again after destruction, so code that may run outside that span has to test it.
TableWindow* MainForm = nullptr;

// For callers that cannot go on without the window: a missing one becomes a raised error instead
// of a null dereference.
TableWindow& Form() {
  if (!MainForm) plat::RaiseInvalidCall("the table window does not exist");
  return *MainForm;
}

namespace {

using plat::kTwipsPerPixel;

plat::Font Song(double points, bool bold = false) {
  plat::Font f;
  f.face = "SimSun";
  f.points = points;
  f.bold = bold;
  return f;
}

// Takes size and weight from Song and swaps only the face.
plat::Font Kai(double points, bool bold) {
  plat::Font f = Song(points, bold);
  f.face = "KaiTi";
  return f;
}

// The font a label takes from the window when the design gives it none.
plat::Font WindowDefault() { return plat::Font{}; }

using plat::Make;

// Separate two-value types instead of bools: a call that swaps the shown and stretched arguments
// does not compile.
enum class Shown { No, Yes };
enum class Stretched { No, Yes };
enum class Pointer { Default, Custom };

// Gives an image its design: stretching first, so that a picture of an image
// that does not stretch cannot override the design size given after it.
plat::Image& Design(plat::Image& img, double l, double t, double w, double h, Shown shown, Stretched stretched,
                    const char* picture = nullptr, Pointer pointer = Pointer::Default) {
  img.SetStretch(stretched == Stretched::Yes);
  if (picture) img.SetPicture(plat::LoadDesignPicture(picture));
  img.Move(l, t, w, h);
  img.SetVisible(shown == Shown::Yes);
  if (pointer == Pointer::Custom) img.SetMousePointer(plat::kPointerCustom);
  return img;
}

// Creates and designs in one expression and returns the control, so that it can be used in the
// constructor's initialiser list.
plat::Image& MakeImage(plat::Container& parent, const char* name, double l, double t, double w, double h, Shown shown,
                       Stretched stretched, const char* picture = nullptr, Pointer pointer = Pointer::Default) {
  return Design(Make<plat::Image>(parent, name), l, t, w, h, shown, stretched, picture, pointer);
}

// Unlike the image overload this sets no visibility: a label stays as Make leaves it until other
// code changes it.
plat::Label& Design(plat::Label& lbl, double l, double t, double w, double h, const std::string& caption,
                    const plat::Font& font, plat::Color fore) {
  lbl.Move(l, t, w, h);
  lbl.SetCaption(caption);
  lbl.SetFont(font);
  lbl.SetForeColor(fore);
  return lbl;
}

plat::Label& MakeLabel(plat::Container& parent, const char* name, double l, double t, double w, double h,
                       const std::string& caption, const plat::Font& font, plat::Color fore) {
  return Design(Make<plat::Label>(parent, name), l, t, w, h, caption, font, fore);
}

// Sized in twips because its parent is the form. Controls placed inside it are given in pixels of
// this 1024 by 768 area, without the kTwipsPerPixel factor.
plat::PictureBox& MakeTableArea(plat::Form& form) {
  auto& pic = Make<plat::PictureBox>(form, "Pic1");
  pic.Move(0, 0, 1024 * kTwipsPerPixel, 768 * kTwipsPerPixel);
  pic.SetPicture(plat::LoadDesignPicture("table1024"));
  return pic;
}

// Element i of a design array, loaded when it is not element 0.
template <typename T>
T& Element(plat::ControlArray<T>& array, int i) {
  return i == 0 ? array[0] : array.Load(i);
}

const plat::Color kSeatText{128, 255, 255};
const plat::Color kGreen{0, 255, 0};

}  // namespace

// Members initialise in the order the class declares them, whatever the order here, so Pic1 has to
// be declared ahead of every member that takes it as parent. Control arrays get only parent and
// name here; their elements are designed in the body.
TableWindow::TableWindow()
    : plat::Form("MainForm"),
      Skin(MakeImage(*this, "Skin", 0, 0, 46 * kTwipsPerPixel, 220 * kTwipsPerPixel, Shown::No, Stretched::No, "skin")),
      SZ_Image(*this, "SZ_Image"),
      ImgIcon(
          MakeImage(*this, "ImgIcon", 50, 50, 16 * kTwipsPerPixel, 16 * kTwipsPerPixel, Shown::Yes, Stretched::Yes)),
      lcaption(MakeLabel(*this, "lcaption", 300, 25, 200 * kTwipsPerPixel, 18 * kTwipsPerPixel, kAppTitle,
                         Song(10.5, true), {0, 0, 0})),
      LbMove(MakeLabel(*this, "LbMove", 290, 0, 600 * kTwipsPerPixel, 20 * kTwipsPerPixel, "", WindowDefault(),
                       {0, 0, 0})),
      ImgMin(*this, "ImgMin"),
      ImgClose(*this, "ImgClose"),
      Pic1(MakeTableArea(*this)),
      Pic2(Make<plat::PictureBox>(Pic1, "Pic2")),
      imgLocation(MakeImage(Pic1, "imgLocation", 632, 584, 394, 39, Shown::Yes, Stretched::No, "location")),
      Bird(MakeImage(Pic1, "Bird", 936, 680, 82, 80, Shown::Yes, Stretched::Yes, "mascot")),
      Host(MakeImage(Pic1, "Host", 16, 192, 71, 25, Shown::No, Stretched::No, "dealer")),
      Time_Img(MakeImage(Pic1, "Time_Img", 10, 226, 81, 38, Shown::No, Stretched::Yes, "clock")),
      ZhiNan(MakeImage(Pic1, "ZhiNan", 8, 104, 80, 79, Shown::No, Stretched::Yes, "compass")),
      imgBeishu(MakeImage(Pic1, "imgBeishu", 4, 579, 80, 29, Shown::No, Stretched::No, "dicesign")),
      Imgwealth(MakeImage(Pic1, "Imgwealth", 4, 610, 80, 29, Shown::No, Stretched::No, "wealthsign")),
      ImgShuffle(MakeImage(Pic1, "ImgShuffle", 184, 440, 185, 35, Shown::Yes, Stretched::No, "shuffle")),
      Tou(Pic1, "Tou"),
      OK(Pic1, "OK"),
      Bank(MakeImage(Pic1, "Bank", 688, 660, 56, 29, Shown::Yes, Stretched::Yes, "bank", Pointer::Custom)),
      imgword1(MakeImage(Pic1, "imgword1", 624, 640, 57, 13, Shown::Yes, Stretched::Yes, nullptr, Pointer::Custom)),
      imgword2(MakeImage(Pic1, "imgword2", 640, 680, 57, 13, Shown::Yes, Stretched::Yes, nullptr, Pointer::Custom)),
      AnNiu(Pic1, "AnNiu"),
      Operation(Pic1, "Operation"),
      MJ_Image(Pic1, "MJ_Image"),
      imgsezi(Pic1, "imgsezi"),
      Sai_Image(Pic1, "Sai_Image"),
      Chi(Pic1, "Chi"),
      Gang(Pic1, "Gang"),
      Speak(Pic1, "Speak"),
      Words(MakeImage(Pic1, "Words", 360, 56, 49, 49, Shown::Yes, Stretched::Yes)),
      ImgProp(Pic1, "ImgProp"),
      Nid(Pic1, "Nid"),
      Cash(Pic1, "Cash"),
      Level(Pic1, "Level"),
      Location(MakeLabel(Pic1, "Location", 760, 664, 169, 25, "", Song(12), kGreen)),
      Number(MakeLabel(Pic1, "Number", 58, 234, 24, 24, "9", Song(18), kGreen)),
      Zhuang(MakeLabel(Pic1, "Zhuang", 56, 192, 25, 25, "东", Song(18, true), {192, 192, 0})),
      lblDifen(MakeLabel(Pic1, "lblDifen", 56, 579, 60, 28, "1", Song(18), kGreen)),
      lbwealth(MakeLabel(Pic1, "lbwealth", 56, 611, 60, 28, "10", Song(18), kGreen)),
      lbfont(Pic1, "lbfont"),
      LblShuffle(MakeLabel(Pic1, "LblShuffle", 176, 472, 185, 25, "正在进入游戏.......", Song(14.25), {192, 0, 0})),
      LbProp(MakeLabel(Pic1, "LbProp", 256, 352, 300, 82, "LbProp", Song(15, true), {0, 0, 192})),
      Lbchat(MakeLabel(Pic1, "Lbchat", 594, 694, 25, 33, "", WindowDefault(), {0, 0, 0})),
      Sysmsg(Pic1, "Sysmsg"),
      Chat(Make<plat::TextBox>(Pic1, "Chat")),
      WebBrowser1(Make<plat::WebView>(Pic1, "WebBrowser1")),
      WebBrowser2(Make<plat::WebView>(Pic1, "WebBrowser2")),
      TimerBong(50),
      TimerKeepAlive(5000),
      TimerChat(800),
      TimerShuffle(1000),
      TimerProp(50) {
  Move(0, 0, 1024 * kTwipsPerPixel, 768 * kTwipsPerPixel);
  SetCaption(kAppTitle);
  SetMouseIcon(plat::LoadDesignPicture("pointer"));
  Icon = plat::LoadDesignPicture("icon");

  // The window itself. The dice store lies where the table area covers it on
  // every screen, also when the skin frame leaves the window's edges uncovered.
  Design(SZ_Image[0], 200 * kTwipsPerPixel, 200 * kTwipsPerPixel, 30 * kTwipsPerPixel, 30 * kTwipsPerPixel, Shown::Yes,
         Stretched::Yes);
  // Element 0 is the visible one and starts with picture 1; elements 1 to 3 stay hidden and carry
  // pictures 1 to 3. So i = 0 and i = 1 both load "min1" and "close1".
  for (int i = 0; i <= 3; ++i) {
    const std::string n = std::to_string(i == 0 ? 1 : i);
    const Shown shown = i == 0 ? Shown::Yes : Shown::No;
    const Pointer pointer = i == 0 ? Pointer::Custom : Pointer::Default;
    Design(Element(ImgMin, i), 0, 0, 16 * kTwipsPerPixel, 16 * kTwipsPerPixel, shown, Stretched::No,
           ("min" + n).c_str(), pointer);
    Design(Element(ImgClose, i), 0, 0, 16 * kTwipsPerPixel, 16 * kTwipsPerPixel, shown, Stretched::No,
           ("close" + n).c_str(), pointer);
  }

  // The table area.
  Pic2.Move(1010, 534, 804, 604);
  // At left 1010 only 14 of its 804 pixels of width fall inside the 1024-pixel table area.
  Pic2.SetPicture(plat::LoadDesignPicture("table800"));
  Design(Tou[0], 8, 16, 70, 62, Shown::Yes, Stretched::Yes);
  Design(OK[0], 392, 168, 41, 49, Shown::No, Stretched::Yes, "ready");
  Design(AnNiu[0], 328, 296, 49, 25, Shown::Yes, Stretched::No, nullptr, Pointer::Custom);
  Design(Operation[0], 320, 256, 65, 33, Shown::Yes, Stretched::No, nullptr, Pointer::Custom);
  Design(MJ_Image[0], 136, 120, 41, 57, Shown::No, Stretched::Yes, "tile", Pointer::Custom);
  // Both pairs run left to right: the small dice at x = 16 and 48, the larger step of Sai_Image
  // gives 48 and 96.
  for (int i = 0; i <= 1; ++i) {
    Design(Element(imgsezi, i), 16 + 32 * i, 553, 24, 24, Shown::No, Stretched::No, "smalldie");
    Design(Element(Sai_Image, i), 48 + 48 * i, 272, 20, 20, Shown::No, Stretched::No, "die");
  }
  // Two columns by three rows, filled row by row: i = 3 gives column 1, row 1, hence x = 504 + 24
  // = 528 and y = 256 + 24 = 280. The integer division picks the row.
  for (int i = 0; i <= 5; ++i)
    Design(Element(Chi, i), 504 + 24 * (i % 2), 256 + 24 * (i / 2), 25, 25, Shown::No, Stretched::Yes);
  // Stacked upwards from the bottom: element 0 is at y = 328, element 4 at 328 - 96 = 232.
  for (int i = 0; i <= 4; ++i) Design(Element(Gang, i), 600, 328 - 24 * i, 33, 25, Shown::No, Stretched::Yes);
  // Spaced 88 pixels apart, at x = 344, 432 and 520; the index also picks the picture, "speak0" to
  // "speak2".
  for (int i = 0; i <= 2; ++i)
    Design(Element(Speak, i), 344 + 88 * i, 40, 81, 81, Shown::No, Stretched::Yes,
           ("speak" + std::to_string(i)).c_str());
  Design(ImgProp[0], 506, 514, 75, 35, Shown::No, Stretched::No, nullptr, Pointer::Custom);

  Design(Nid[0], 160, 8, 161, 25, "", WindowDefault(), kSeatText);
  Design(Cash[0], 160, 40, 161, 17, "", WindowDefault(), kSeatText);
  Design(Level[0], 160, 56, 161, 17, "", Song(10.5), kSeatText);
  Zhuang.SetBackColor({255, 255, 128});
  Zhuang.SetOpaque(true);
  static const char* const kRules[] = {"骰子点数加倍", "最少金币定倍数", "个人金币数封顶"};
  // The index ties caption to row: kRules[2] stands at y = 274 + 64 = 338. A further row needs a
  // further entry in kRules, or the read runs past the array.
  for (int i = 0; i <= 2; ++i)
    Design(Element(lbfont, i), 424, 274 + 32 * i, 179, 27, kRules[i], Kai(14.25, true), {255, 255, 0});
  LblShuffle.SetBackColor({255, 224, 192});
  LblShuffle.SetOpaque(true);
  Lbchat.SetMousePointer(plat::kPointerCustom);

  // Two one-line boxes at y = 696 and 712, 14 pixels high, so 2 pixels stay free between them and
  // the chat input at 732 lies clear below.
  for (int i = 0; i <= 1; ++i) {
    plat::ListBox& line = Element(Sysmsg, i);
    line.Move(312, 696 + 16 * i, 281, 14);
    line.SetBackColor({128, 255, 128});
    line.SetVisible(true);
  }
  Chat.Move(312, 732, 250, 33);
  Chat.SetBackColor({128, 255, 255});
  WebBrowser1.Move(712, 456, 49, 49);
  WebBrowser2.Move(808, 440, 65, 49);

  TimerBong.OnTimer = [] { TimerBong_Timer(); };
  TimerKeepAlive.OnTimer = [] { TimerKeepAlive_Timer(); };
  // The socket handlers capture this window and pass its own Winsock1, so they are valid only
  // while the window lives.
  Winsock1.DataArrival = [this](std::size_t) { Winsock1_DataArrival(Winsock1); };
  Winsock1.OnClose = [this] { Winsock1_Close(Winsock1); };
  QueryClose = [] { Form_Unload(); };
  // Both calls receive the whole window, so they come after the controls have been created and
  // designed.
  WireSkinFrame(*this);
  WirePropControls(*this);
  // Set after the design and wiring: until here Form() raises an error, so nothing called earlier
  // in the constructor may rely on it.
  MainForm = this;
  plat::SetMainWindow(this);  // every side window is the table window's
}

// The body runs before the members are destroyed, so the timers are switched off and the global
// references dropped while the controls still exist.
TableWindow::~TableWindow() {
  TimerBong.SetEnabled(false);
  TimerKeepAlive.SetEnabled(false);
  TimerChat.SetEnabled(false);
  TimerShuffle.SetEnabled(false);
  TimerProp.SetEnabled(false);
  // PropControls refers to controls of a window. Comparing its label with this window's own clears
  // the set only when it belongs here; the MainForm test below does the same for the pointer.
  if (PropControls.LbProp == &LbProp) PropControls = {};
  if (MainForm == this) MainForm = nullptr;
}

int RunTableClient(int argc, char** argv) {
  std::string commandLine;
  // Starts at 1 to leave out the program name and joins the rest with single blanks. Argument
  // boundaries are lost: "a b" "c" and "a" "b c" both give "a b c".
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  // Has to follow the loop above: Form_Load needs the arguments as they were given, and
  // commandLine holds its own copy of them.
  ScrubPasswordArgument(argc, argv);
  auto form = std::make_unique<TableWindow>();
  // The constructor has set MainForm by now, so Form_Load can use Form(). The lambda's reference
  // to commandLine is good here, as the string lives in this function, which does not return
  // normally.
  plat::RunHandler([&] { Form_Load(commandLine); });
  // The process ends through EndProcess (the window's close, the lobby, the
  // server); until then the loop sleeps between events.
  for (;;) plat::HandleEventsUntil(plat::NowMs() + 60000);
}

}  // namespace mj
