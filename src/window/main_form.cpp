#include "window/main_form.h"

#include "connection/frame_codec.h"
#include "connection/scheduler.h"
#include "connection/startup.h"
#include "platform/event_loop.h"

namespace mj {

TableWindow* MainForm = nullptr;

namespace {

constexpr double kTwips = 15;

plat::Font Song(double points, bool bold = false) {
  plat::Font f;
  f.face = "SimSun";
  f.points = points;
  f.bold = bold;
  return f;
}

template <typename T>
T& Make(plat::Container& parent, const char* name) {
  return parent.Add(std::make_unique<T>(name));
}

plat::PictureBox& MakeTableArea(plat::Form& form) {
  auto& pic = Make<plat::PictureBox>(form, "Pic1");
  pic.Move(0, 0, 1024 * kTwips, 768 * kTwips);
  pic.SetPicture(plat::LoadDesignPicture("table1024"));
  return pic;
}

plat::Label& MakeLabel(plat::Container& parent, const char* name, double l, double t, double w, double h,
                       const std::string& caption, const plat::Font& font, plat::Color fore) {
  auto& lbl = Make<plat::Label>(parent, name);
  lbl.Move(l, t, w, h);
  lbl.SetCaption(caption);
  lbl.SetFont(font);
  lbl.SetForeColor(fore);
  return lbl;
}

plat::Image& MakeImage(plat::Container& parent, const char* name, double l, double t, double w, double h,
                       bool visible, bool stretch) {
  auto& img = Make<plat::Image>(parent, name);
  img.SetStretch(stretch);
  img.Move(l, t, w, h);
  img.SetVisible(visible);
  return img;
}

}  // namespace

TableWindow::TableWindow()
    : plat::Form("MainForm"),
      Pic1(MakeTableArea(*this)),
      Pic2(Make<plat::PictureBox>(Pic1, "Pic2")),
      Sysmsg(Pic1, "Sysmsg"),
      Location(MakeLabel(Pic1, "Location", 760, 664, 169, 25, "", Song(12), {0, 255, 0})),
      Host(MakeImage(Pic1, "Host", 16, 192, 71, 25, false, false)),
      Zhuang(MakeLabel(Pic1, "Zhuang", 56, 192, 25, 25, "东", Song(18, true), {192, 192, 0})),
      Time_Img(MakeImage(Pic1, "Time_Img", 10, 226, 81, 38, false, true)),
      Number(MakeLabel(Pic1, "Number", 58, 234, 24, 24, "9", Song(18), {0, 255, 0})),
      LblShuffle(MakeLabel(Pic1, "LblShuffle", 176, 472, 185, 25, "正在进入游戏.......", Song(14.25),
                           {192, 0, 0})),
      ImgShuffle(MakeImage(Pic1, "ImgShuffle", 184, 440, 185, 35, true, false)),
      WebBrowser2(Make<plat::WebView>(Pic1, "WebBrowser2")),
      AnNiu(Pic1, "AnNiu"),
      Speak(Pic1, "Speak"),
      Words(MakeImage(Pic1, "Words", 360, 56, 49, 49, true, true)),
      TimerBong(50),
      TimerKeepAlive(5000),
      TimerShuffle(1000) {
  Move(0, 0, 1024 * kTwips, 768 * kTwips);
  SetCaption("Velmora麻将");
  Pic2.Move(1010, 534, 804, 604);
  Pic2.SetPicture(plat::LoadDesignPicture("table800"));
  for (int i = 0; i <= 1; ++i) {
    plat::ListBox& line = i == 0 ? Sysmsg[0] : Sysmsg.Load(1);
    line.Move(312, 696 + 16 * i, 281, 14);
    line.SetBackColor({128, 255, 128});
    line.SetVisible(true);
  }
  Host.SetPicture(plat::LoadDesignPicture("dealer"));
  Time_Img.SetPicture(plat::LoadDesignPicture("clock"));
  ImgShuffle.SetPicture(plat::LoadDesignPicture("shuffle"));
  Zhuang.SetBackColor({255, 255, 128});
  Zhuang.SetOpaque(true);
  LblShuffle.SetBackColor({255, 224, 192});
  LblShuffle.SetOpaque(true);
  WebBrowser2.Move(808, 440, 65, 49);
  AnNiu[0].Move(328, 296, 49, 25);
  AnNiu[0].SetMousePointer(plat::kPointerCustom);
  for (int i = 0; i <= 2; ++i) {
    plat::Image& balloon = i == 0 ? Speak[0] : Speak.Load(i);
    balloon.SetStretch(true);
    balloon.SetPicture(plat::LoadDesignPicture("speak" + std::to_string(i)));
    balloon.Move(344 + 88 * i, 40, 81, 81);
    balloon.SetVisible(false);
  }

  TimerBong.OnTimer = [] { TimerBong_Timer(); };
  TimerKeepAlive.OnTimer = [] { TimerKeepAlive_Timer(); };
  Winsock1.DataArrival = [this](std::size_t) { Winsock1_DataArrival(Winsock1); };
  Winsock1.OnClose = [this] { Winsock1_Close(Winsock1); };
  QueryClose = [] { Form_Unload(); };
  MainForm = this;
}

TableWindow::~TableWindow() {
  TimerBong.SetEnabled(false);
  TimerKeepAlive.SetEnabled(false);
  TimerShuffle.SetEnabled(false);
  if (MainForm == this) MainForm = nullptr;
}

int RunTableClient(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  auto form = std::make_unique<TableWindow>();
  plat::RunHandler([&] { Form_Load(commandLine); });
  // The process ends through EndProcess (the window's close, the lobby, the
  // server); until then the loop sleeps between events.
  for (;;) plat::HandleEventsUntil(plat::NowMs() + 60000);
}

}  // namespace mj
