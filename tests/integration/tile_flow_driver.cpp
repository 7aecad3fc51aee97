// The table client with a synthetic player: the real start-up, backends and
// event loop, plus a pointer that presses the newest own tile as soon as a
// discard is due, and a claim button as soon as a prompt offers it. A separate
// test program, so that no synthetic input can be reached from the lobby's
// command line or the environment of the real one.
//
//   tile_flow_driver [--no-press] [--turns N] [--claim B]
//                    [--shot PATH --shot-after-ms N] -- <command line>
//
// --turns: discards pressed (1); --claim: the claim button pressed once it is
// offered (0 chi, 1 peng, 2 gang, 3 hu, 4 pass). The shot is taken after the
// last discard pressed, or after the claim when no discard is pressed.
//
// The table is prepared for a hand on start-up as the seating and the hand
// start do it (their frames are not part of these scenarios).
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "connection/hand_start_msg.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/tile_flow_state.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/qt/qt_platform.h"
#include "table/hand_setup.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/wall_layout.h"
#include "window/main_form.h"

namespace {

bool g_press = true;
int g_turns = 1;
int g_pressedTurns = 0;
int g_claim = -1;
bool g_claimed = false;
std::string g_shot;
int g_shotAfterMs = 0;

// The own slots as the shot shows them, for a failing run's log.
void LogOwnSlots() {
  const mj::SeatRec& own = mj::SeatRecord[0];
  std::fprintf(stderr, "driver: own first %d count %d meld end %d\n", static_cast<int>(own.FirstConcealed),
               static_cast<int>(own.ConcealedCount), static_cast<int>(own.MeldEnd));
  for (int k = 0; k <= 17; ++k) {
    const mj::TileSlot& s = own.Slot[k];
    if (s.image < 0) continue;
    const plat::Image& img = mj::MainForm->MJ_Image[s.image];
    std::fprintf(stderr, "driver: slot %d state %d tile %#x image %d at %.1f,%.1f\n", k, static_cast<int>(s.state),
                 static_cast<int>(s.tile), static_cast<int>(s.image), img.Left(), img.Top());
  }
}

void ScheduleShot() {
  if (g_shot.empty()) return;
  QTimer::singleShot(g_shotAfterMs, [] {
    LogOwnSlots();
    std::fprintf(stderr, "driver: shot %s\n",
                 plat::qtb::RenderFormToPng(*mj::MainForm, g_shot.c_str()) ? "written" : "failed");
  });
}

void PressAt(const plat::Image& img) {
  mj::TableWindow& f = *mj::MainForm;
  const double x = f.Pic1.Left() / 15 + img.Left() + img.Width() / 2;
  const double y = f.Pic1.Top() / 15 + img.Top() + img.Height() / 2;
  f.DeliverMouse(plat::Form::MouseEvent::Down, plat::kLeftButton, 0, x, y);
  f.DeliverMouse(plat::Form::MouseEvent::Up, plat::kLeftButton, 0, x, y);
}

// Presses the claim button once the own prompt offers it.
void PressClaim() {
  std::fprintf(stderr, "driver: press claim %d\n", g_claim);
  PressAt(mj::MainForm->Operation[g_claim]);
  g_claimed = true;
  if (!g_press) ScheduleShot();
}

// Presses the own tile in the last concealed slot at the centre of its image.
void PressNewestTile() {
  const mj::SeatRec& own = mj::SeatRecord[0];
  const mj::TileSlot& newest = own.Slot[own.FirstConcealed + own.ConcealedCount - 1];
  std::fprintf(stderr, "driver: press image %d tile %d\n", static_cast<int>(newest.image),
               static_cast<int>(newest.tile));
  PressAt(mj::MainForm->MJ_Image[newest.image]);
  if (++g_pressedTurns == g_turns) ScheduleShot();
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--no-press") == 0) g_press = false;
    if (std::strcmp(argv[i], "--turns") == 0 && i + 1 < argc) g_turns = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--claim") == 0 && i + 1 < argc) g_claim = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) g_shot = argv[++i];
    if (std::strcmp(argv[i], "--shot-after-ms") == 0 && i + 1 < argc) g_shotAfterMs = std::atoi(argv[++i]);
  }
  if (i >= argc - 1) {
    std::fprintf(
        stderr,
        "usage: tile_flow_driver [--no-press] [--turns N] [--claim B] [--shot PATH --shot-after-ms N] -- LINE\n");
    return 2;
  }
  QApplication app(argc, argv);
  plat::qtb::InstallQtPlatform(app);
  InitPictureResources();
  QTimer poll;
  bool prepared = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!mj::MainForm || mj::MainForm->MJ_Image.UBound() < 135) return;
    if (!prepared) {
      mj::ResetTileView();
      mj::ClearTable();
      mj::ResetTableState();
      mj::ShowWallShuffle();  // the walls, as the hand start shows them
      // The wall broken as the hand start breaks it for an own dealer and dice
      // 3, 3, 5, 6: the head at image 0, the tail laid apart.
      const mj::WallCursors c = mj::ComputeWallCursors(0, 3, 3, 5, 6);
      mj::WallHead = c.head;
      mj::WallTail = c.tail;
      mj::WallTailMarkA = c.markA;
      mj::WallTailMarkB = c.markB;
      mj::RelayWallTail(mj::WallTailMarkA, mj::WallTailMarkB, true);
      prepared = true;
    }
    if (g_claim >= 0 && !g_claimed && mj::OperationState[g_claim] >= 2 && mj::ReplyState == 0) PressClaim();
    if (g_press && g_pressedTurns < g_turns && mj::MyTurn != 0) PressNewestTile();
  });
  poll.start(20);
  char* line[] = {argv[0], argv[i + 1], nullptr};
  return mj::RunTableClient(2, line);
}
