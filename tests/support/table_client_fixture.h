// A loaded table window on the test backends: a screen of a chosen size, the
// table window created after the backends, every shared record reset, and a
// private runtime folder for the lobby window's socket.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "connection/reconnect.h"
#include "connection/startup.h"
#include "platform/controls.h"
#include "platform/process.h"
#include "platform/window_messages.h"
#include "support/game_fixture.h"
#include "window/main_form.h"

namespace testsupport {

class FakeScreen : public plat::WindowSystem {
 public:
  // Draws nothing; notes the forms brought to the front, by name.
  struct NoView : plat::FormView {
    NoView(FakeScreen& s, const plat::Form& f) : screen(s), form(f) {}
    void Invalidate(double, double, double, double) override {}
    void StateChanged() override {}
    void Focus(plat::Control*) override {}
    void Raise() override { screen.raised.push_back(form.Name()); }
    FakeScreen& screen;
    const plat::Form& form;
  };
  std::unique_ptr<plat::FormView> CreateView(plat::Form& f) override { return std::make_unique<NoView>(*this, f); }
  std::vector<std::string> raised;
  int ScreenWidthPx() override { return width; }
  int ScreenHeightPx() override { return height; }
  void RepaintNow() override {}
  int width = 1024;
  int height = 768;
};

class TableClientFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Short: the lobby window's socket path must fit a socket address.
    static int serial = 0;
    runtime_ =
        std::filesystem::temp_directory_path() / ("mjc-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(runtime_);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    plat::InstallWindowSystem(&screen);
  }
  void TearDown() override {
    mj::StopReconnection();
    form.reset();
    plat::InstallWindowSystem(nullptr);
    unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(runtime_);
    GameFixture::TearDown();
  }

  // Creates the window and loads it; true when the load ended the process.
  // Start-up restores the lobby window, so unless lobbyAtLoad is cleared a
  // lobby window of the title the line selects is there while the window loads
  // (a test that binds its own keeps it).
  bool Load(const std::string& line) {
    form = std::make_unique<mj::TableWindow>();
    plat::MessageWindow lobby;
    if (lobbyAtLoad) lobby.Bind(LobbyTitleOf(line));
    try {
      mj::Form_Load(line);
    } catch (const ProcessEnded& e) {
      endCode = e.code;
      return true;
    }
    return false;
  }
  int endCode = -1;  // the exit status of a load that ended the process

  // The lobby title a command line selects: field 12 when field 11 is 1.
  static std::string LobbyTitleOf(const std::string& line) {
    std::vector<std::string> fields;
    std::string rest = line;
    for (std::size_t cut; (cut = rest.find('$')) != std::string::npos; rest = rest.substr(cut + 1))
      fields.push_back(rest.substr(0, cut));
    if (fields.size() >= 12 && std::atof(fields[10].c_str()) == 1) return fields[11];
    return "Quorrin山庄";
  }

  bool lobbyAtLoad = true;

  FakeScreen screen;
  std::unique_ptr<mj::TableWindow> form;
  std::filesystem::path runtime_;
};

// A player line of 15 fields with the given replacements (1-based field numbers).
inline std::string PlayerLine(std::vector<std::pair<int, std::string>> changes = {}) {
  std::vector<std::string> f = {"alice", "secret", "127.0.0.1", "7000",  "北京",    "0", "", "0",
                                "",      "",       "0",         "lobby", "caption", "0", "0"};
  for (auto& [n, v] : changes) f[static_cast<std::size_t>(n - 1)] = v;
  std::string line;
  for (auto& v : f) line += v + "$";
  return line;
}

}  // namespace testsupport
