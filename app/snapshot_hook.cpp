#include "snapshot_hook.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "connection/exit_notice.h"
#include "data/seating_state.h"
#include "data/startup_state.h"
#include "platform/msgbox.h"
#include "platform/qt/qt_platform.h"
#include "settlement/record_boards.h"
#include "window/main_form.h"
#include "window/table_layout.h"

namespace {

int g_pipe[2] = {-1, -1};

// Writes the picture under a temporary name first: a test that sees the file
// appear must never read it half written.
bool RenderToPng(plat::Form& form, const std::string& path) {
  const std::string part = path + ".part";
  return plat::qtb::RenderFormToPng(form, part.c_str()) && std::rename(part.c_str(), path.c_str()) == 0;
}

// What a picture of the table window cannot show: the exit notice (a window
// of its own), whether a press on the start/continue button would send the
// ready request now, and counts that a test can compare without reading
// pixels.
void ReportState(const std::string& folder, int n) {
  mj::TableWindow& f = *mj::MainForm;
  int tiles = 0;
  for (long long i = 0; i <= f.MJ_Image.UBound(); ++i)
    if (f.MJ_Image.Exists(i) && f.MJ_Image[i].Visible()) ++tiles;
  const std::string line = f.Sysmsg[0].ListCount() > 0 ? f.Sysmsg[0].List(0) : "";
  mj::OtherExitForm* notice = mj::frmOtherExit();
  const bool shown = notice && notice->Visible();
  const bool ready = f.AnNiu.Exists(mj::kStartButton) && f.AnNiu[mj::kStartButton].Enabled() &&
                     mj::AnNiuPressed[mj::kStartButton] == 0 && !mj::MustLeave;
  std::fprintf(stderr, "SNAPSHOT state tiles=%d notice=%s ready=%d sysmsg=%s\n", tiles,
               shown ? notice->Label1.Caption().c_str() : "", ready ? 1 : 0, line.c_str());
  if (shown) {
    const std::string path = folder + "/snapshot-" + std::to_string(n) + "-notice.png";
    std::fprintf(stderr, "SNAPSHOT %s %s\n", RenderToPng(*notice, path) ? "ok" : "failed", path.c_str());
  }
}

void OnSignal(int) {
  const char c = 1;
  (void)!write(g_pipe[1], &c, 1);  // async-signal-safe; the loop does the work
}

}  // namespace

void InstallSnapshotHook() {
  const char* dir = std::getenv("MJ_SNAPSHOT_DIR");
  if (!plat::NonInteractive() || !dir || !*dir) return;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  static const std::string folder = dir;
  static int count = 0;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char buf[16];
    while (read(g_pipe[0], buf, sizeof buf) > 0) {
    }
    if (!mj::MainForm) return;
    const std::string path = folder + "/snapshot-" + std::to_string(++count) + ".png";
    // The table with the record boards that are open over it; the game record
    // board also on its own, open or not, once it exists.
    std::vector<plat::Form*> boards{mj::ScoreIfLoaded(), mj::HeroIfLoaded()};
    const std::string part = path + ".part";
    const bool ok = plat::qtb::RenderFormsToPng(*mj::MainForm, boards, part.c_str()) &&
                    std::rename(part.c_str(), path.c_str()) == 0;
    std::fprintf(stderr, "SNAPSHOT %s %s\n", ok ? "ok" : "failed", path.c_str());
    if (mj::HeroForm* hero = mj::HeroIfLoaded()) {
      const std::string heroPath = folder + "/snapshot-" + std::to_string(count) + "-hero.png";
      const bool heroOk = plat::qtb::RenderFormToPng(*hero, heroPath.c_str());
      std::fprintf(stderr, "SNAPSHOT %s %s\n", heroOk ? "ok" : "failed", heroPath.c_str());
    }
    ReportState(folder, count);
    // On a real X server the whole screen too, with the side windows over the table.
    if (QGuiApplication::platformName() == "xcb") {
      const std::string screenPath = folder + "/screen-" + std::to_string(count) + ".png";
      QScreen* screen = QGuiApplication::primaryScreen();
      const bool shot = screen && screen->grabWindow(0).save(QString::fromStdString(screenPath), "PNG");
      std::fprintf(stderr, "SCREEN %s %s\n", shot ? "ok" : "failed", screenPath.c_str());
    }
    std::fflush(stderr);
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &sa, nullptr);
}
