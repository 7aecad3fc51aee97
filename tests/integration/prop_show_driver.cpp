// The table client with a synthetic player for the treasure-chest show: the
// real start-up, backends, event loop and plug-in loader, plus a pointer that
// clicks the third own chest once the countdown shows 4, and pictures of the
// table during the countdown and during the gold count-up. A separate test
// program, so that nothing synthetic can be reached from the real client.
//
//   prop_show_driver --shots PREFIX -- <command line>
//
// The hand's end reaches the plug-in as the settlement's last frame hands it
// over: here at the first settlement-item frame (the settlement itself is not
// part of this scenario).
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "connection/dispatcher.h"
#include "connection/scheduler.h"
#include "data/message_codes.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/qt/qt_platform.h"
#include "settlement/prop_plugin.h"
#include "window/main_form.h"

namespace {

std::string g_shots;
enum class Step { WaitShow, Clicked, Shot, Done } g_step = Step::WaitShow;

void Shot(const char* name) {
  const std::string path = g_shots + name + ".png";
  const bool ok = plat::qtb::RenderFormToPng(*mj::MainForm, path.c_str());
  std::fprintf(stderr, "driver: shot %s %s\n", name, ok ? "written" : "failed");
}

void ClickChest(int index) {
  mj::TableWindow& f = *mj::MainForm;
  const plat::Image& chest = f.ImgProp[index];
  const double x = f.Pic1.Left() / 15 + chest.Left() + chest.Width() / 2;
  const double y = f.Pic1.Top() / 15 + chest.Top() + chest.Height() / 2;
  std::fprintf(stderr, "driver: click chest %d\n", index);
  f.DeliverMouse(plat::Form::MouseEvent::Down, plat::kLeftButton, 0, x, y);
  f.DeliverMouse(plat::Form::MouseEvent::Up, plat::kLeftButton, 0, x, y);
}

void Poll() {
  if (!mj::MainForm || g_step == Step::Done) return;
  if (mj::PropTotalsShown) {
    std::fprintf(stderr, "driver: hand closed, state %d, chest %d\n", static_cast<int>(mj::Prop_GameDllState),
                 static_cast<int>(mj::Prop_BaoChs[0]));
    g_step = Step::Done;
    return;
  }
  switch (g_step) {
    case Step::WaitShow:
      if (mj::ChestPhase && mj::ChestCountdown == 4) {
        Shot("countdown");
        g_step = Step::Clicked;
        ClickChest(2);  // the glides run inside; the count-up starts after them
      }
      break;
    case Step::Clicked:
      if (mj::OpenAnimOn && mj::OpenAnimTick >= 4) {
        Shot("count-up");
        g_step = Step::Shot;
      }
      break;
    case Step::Shot:
    case Step::Done:
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) g_shots = argv[++i];
  if (i >= argc - 1 || g_shots.empty()) {
    std::fprintf(stderr, "usage: prop_show_driver --shots PREFIX -- LINE\n");
    return 2;
  }
  QApplication app(argc, argv);
  plat::qtb::InstallQtPlatform(app);
  InitPictureResources();
  mj::TickDispatchHook = [](mj::InfoRecord& in) {
    const int code = in.code;
    mj::DispatchServerMessage(in);
    if (code == mj::MSG_SETTLE_ITEM && mj::Prop_GameDllState > 0 && mj::PostHandMode != 1) mj::PropTakeOverHandEnd();
  };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, Poll);
  poll.start(10);
  char* line[] = {argv[0], argv[i + 1], nullptr};
  return mj::RunTableClient(2, line);
}
