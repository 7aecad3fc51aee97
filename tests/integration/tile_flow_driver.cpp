// The table client with a synthetic player: the real start-up, backends and
// event loop, plus a pointer that presses the newest own tile as soon as a
// discard is due. A separate test program, so that no synthetic input can be
// reached from the lobby's command line or the environment of the real one.
//
//   tile_flow_driver [--no-press] [--shot PATH --shot-after-ms N] -- <command line>
//
// The table is prepared for a hand on start-up as the seating and the hand
// start do it (their frames are not part of these scenarios).
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/seat_record.h"
#include "data/tile_flow_state.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/qt/qt_platform.h"
#include "table/hand_setup.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"

namespace {

bool g_press = true;
bool g_pressed = false;
std::string g_shot;
int g_shotAfterMs = 0;

// Presses the own tile in the last concealed slot at the centre of its image.
void PressNewestTile() {
  mj::TableWindow& f = *mj::MainForm;
  const mj::SeatRec& own = mj::SeatRecord[0];
  const int image = own.Slot[own.FirstConcealed + own.ConcealedCount - 1].image;
  const plat::Image& img = f.MJ_Image[image];
  const double x = f.Pic1.Left() / 15 + img.Left() + img.Width() / 2;
  const double y = f.Pic1.Top() / 15 + img.Top() + img.Height() / 2;
  std::fprintf(stderr, "driver: press image %d tile %d\n", image, static_cast<int>(own.Slot[own.FirstConcealed +
                                                                                              own.ConcealedCount - 1].tile));
  f.DeliverMouse(plat::Form::MouseEvent::Down, plat::kLeftButton, 0, x, y);
  f.DeliverMouse(plat::Form::MouseEvent::Up, plat::kLeftButton, 0, x, y);
  g_pressed = true;
  if (!g_shot.empty())
    QTimer::singleShot(g_shotAfterMs, [] {
      std::fprintf(stderr, "driver: shot %s\n",
                   plat::qtb::RenderFormToPng(*mj::MainForm, g_shot.c_str()) ? "written" : "failed");
    });
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--no-press") == 0) g_press = false;
    if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) g_shot = argv[++i];
    if (std::strcmp(argv[i], "--shot-after-ms") == 0 && i + 1 < argc) g_shotAfterMs = std::atoi(argv[++i]);
  }
  if (i >= argc - 1) {
    std::fprintf(stderr, "usage: tile_flow_driver [--no-press] [--shot PATH --shot-after-ms N] -- LINE\n");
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
      prepared = true;
    }
    if (g_press && !g_pressed && mj::MyTurn != 0) PressNewestTile();
  });
  poll.start(20);
  char* line[] = {argv[0], argv[i + 1], nullptr};
  return mj::RunTableClient(2, line);
}
