// Repainting the table window: the client's real start-up on Qt's offscreen
// platform with a 1280 x 1024 screen, then a table in mid-hand laid out by the
// game's own tile flow (the four walls built, thirteen tiles dealt to each
// seat, then turns of drawing and discarding until every seat has a pile and
// the wall is nearly gone; the tile flow's own pauses make this take about
// half a minute), rendered again and again. Prints the median time
// of one full repaint of the window, of one tile moved (its old and new
// places repainted, nothing else) and of one tile's picture set (its place
// repainted), with the area each repaint covered.
//   repaint_bench [repeats]
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "connection/startup.h"
#include "data/seat_record.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/controls.h"
#include "platform/process.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"
#include "platform/sound.h"
#include "platform/window_messages.h"
#include "support/tiles.h"
#include "table/hand_setup.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/tile_flow.h"
#include "window/hand_input.h"
#include "window/main_form.h"

namespace {

using testsupport::Four;
using testsupport::kEast;
using testsupport::kSeatCode;

// Adds up the area of every region painted on the table window's widgets.
class PaintMeter : public QObject {
 public:
  long long pixels = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && watched->isWidgetType())
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += qint64(r.width()) * r.height();
    return false;
  }
};

// A tile code (suit bit x 16 + rank) for the n-th tile handed out.
int TileNo(int n) {
  static const int kSuits[] = {0x20, 0x40, 0x80};
  if (n % 10 == 9) return 0x10 + 1 + (n / 10) % 7;  // now and then an honour
  return kSuits[n % 3] + 1 + (n / 3) % 9;
}

// Presses the own seat's newest tile, as the player discarding it.
void DiscardOwnNewest() {
  const mj::SeatRec& own = mj::SeatRecord[0];
  const int image = own.Slot[own.FirstConcealed + own.ConcealedCount - 1].image;
  mj::MyTurn = -1;
  mj::MJ_Image_MouseDown(image, plat::kLeftButton, 0, 1, 1);
}

void LayOutMidHand() {
  for (int s = 0; s < 4; ++s) mj::SeatRecord[s].SeatCode = kSeatCode[s];
  mj::ResetTileView();
  mj::ClearTable();
  mj::ResetTableState();
  mj::ShowWallShuffle();
  int n = 0;
  for (int round = 0; round < 3; ++round)
    for (int seat : kSeatCode) {
      mj::DrawTiles(seat, 4, Four(TileNo(n), TileNo(n + 1), TileNo(n + 2), TileNo(n + 3)));
      n += 4;
    }
  for (int seat : kSeatCode) mj::DrawTiles(seat, 1, Four(0, 0, 0, TileNo(n++)));
  // Turns of drawing and discarding: 52 dealt, 72 more drawn, 12 left.
  for (int turn = 0; turn < 18; ++turn)
    for (int seat : kSeatCode) {
      mj::DrawTiles(seat, 1, Four(0, 0, 0, TileNo(n)));
      if (seat == kEast)
        DiscardOwnNewest();
      else
        mj::ShowDiscard(seat, TileNo(n + 5));
      ++n;
    }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const QString config = dir.filePath("screens.json");
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,"dpr":1}]})");
  f.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
  qputenv("MJ_NONINTERACTIVE", "1");

  static char name[] = "repaint_bench";
  int qtArgc = 1;
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  plat::qtb::InstallQtPlatform(app);
  plat::InstallSoundDevice(nullptr);
  InitPictureResources();
  plat::MessageWindow lobby;
  if (!lobby.Bind("Quorrin山庄")) return 1;
  auto form = std::make_unique<mj::TableWindow>();
  mj::Form_Load("bench$$127.0.0.1$7000$北京$3$");
  LayOutMidHand();
  QWidget* window = plat::qtb::WidgetOf(*form);
  if (!window) return 1;
  QApplication::processEvents();

  int shown = 0;
  for (long long i = 0; i <= form->MJ_Image.UBound(); ++i)
    if (form->MJ_Image.Exists(i) && form->MJ_Image[i].Visible()) ++shown;
  if (argc > 2) plat::qtb::RenderFormToPng(*form, argv[2]);

  PaintMeter meter;
  app.installEventFilter(&meter);
  QElapsedTimer clock;

  // One full repaint: the whole window and every surface in it, painted now.
  std::vector<double> full;
  meter.pixels = 0;
  for (int i = 0; i < repeats; ++i) {
    clock.start();
    form->Pic1.Invalidate();
    form->InvalidateContainer();
    plat::RepaintVisibleWindows();
    full.push_back(clock.nsecsElapsed() / 1e6);
  }
  const double fullArea = double(meter.pixels) / repeats;

  // One tile moved: a tile of the own pile goes back and forth by a tile's
  // width; the repaint the move asks for is done now.
  const mj::SeatRec& top = mj::SeatRecord[2];
  plat::Image& tile = form->MJ_Image[top.Slot[top.FirstConcealed].image];
  const double left = tile.Left();
  std::vector<double> moved;
  plat::RepaintVisibleWindows();
  meter.pixels = 0;
  for (int i = 0; i < repeats; ++i) {
    clock.start();
    tile.Move(i % 2 ? left : left + 200, tile.Top());
    plat::RepaintVisibleWindows();
    moved.push_back(clock.nsecsElapsed() / 1e6);
  }
  const double movedArea = double(meter.pixels) / repeats;

  // One tile's picture set, as sorting and every deal and draw do it.
  std::vector<double> pictured;
  meter.pixels = 0;
  for (int i = 0; i < repeats; ++i) {
    clock.start();
    mj::SetTilePicture(top.Slot[top.FirstConcealed + 1].image, 72 + i % 7);
    plat::RepaintVisibleWindows();
    pictured.push_back(clock.nsecsElapsed() / 1e6);
  }
  const double picturedArea = double(meter.pixels) / repeats;

  const double windowArea = double(window->width()) * window->height();
  std::printf("table window %d x %d, %d tile images shown, %d repeats (median)\n", window->width(), window->height(),
              shown, repeats);
  std::printf("  full repaint   %7.3f ms   %8.0f pixels painted (%.0f %% of the window; goal: under 4 ms)\n",
              Median(full), fullArea, 100 * fullArea / windowArea);
  std::printf("  one tile moved %7.3f ms   %8.0f pixels painted (%.1f %% of the window)\n", Median(moved), movedArea,
              100 * movedArea / windowArea);
  std::printf("  one tile's picture set %7.3f ms   %8.0f pixels painted (%.1f %% of the window)\n", Median(pictured),
              picturedArea, 100 * picturedArea / windowArea);
  plat::EndProcess(0);
}
