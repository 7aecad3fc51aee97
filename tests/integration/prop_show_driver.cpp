// The table client with a synthetic player for the treasure-chest show: the
// real start-up, backends, event loop and plug-in loader, plus a pointer that
// clicks the third own chest once the countdown shows 4, and pictures of the
// table during the countdown, during the gold count-up and at the totals. A
// separate test program, so that nothing synthetic can be reached from the
// real client.
//
//   prop_show_driver --shots PREFIX -- <command line>
//
// The hand's end reaches the plug-in as the real client hands it over, at the
// sixteenth settlement frame. The driver reports the hand's close with the
// game record board's rows, and any later change of them (a second close).
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/qt/qt_platform.h"
#include "settlement/record_boards.h"
#include "window/main_form.h"

namespace {

std::string g_shots;
enum class Step { WaitShow, Clicked, Shot, Done } g_step = Step::WaitShow;
int g_rowsAtClose = -1;

int HandRows() {
  const mj::HeroForm* hero = mj::HeroIfLoaded();
  return hero ? hero->Num.ListCount() : 0;
}

void Shot(const char* name) {
  const std::string path = g_shots + name + ".png";
  // The table with the record boards open over it, as the player sees it.
  const std::vector<plat::Form*> boards{mj::ScoreIfLoaded(), mj::HeroIfLoaded()};
  const bool ok = plat::qtb::RenderFormsToPng(*mj::MainForm, boards, path.c_str());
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
  if (!mj::MainForm) return;
  if (g_step == Step::Done) {
    if (HandRows() != g_rowsAtClose) {
      std::fprintf(stderr, "driver: hand rows changed to %d\n", HandRows());
      g_rowsAtClose = HandRows();
    }
    return;
  }
  if (mj::PropTotalsShown) {
    g_rowsAtClose = HandRows();
    std::fprintf(stderr, "driver: hand closed, state %d, chest %d, rows %d\n", static_cast<int>(mj::Prop_GameDllState),
                 static_cast<int>(mj::Prop_BaoChs[0]), g_rowsAtClose);
    Shot("totals");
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
    case Step::Done: break;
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
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, Poll);
  poll.start(10);
  char* line[] = {argv[0], argv[i + 1], nullptr};
  return mj::RunTableClient(2, line);
}
