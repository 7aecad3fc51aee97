// The quit dialog's confirm sequence on a connected table (quit frame, reset,
// close, lobby), with presses and keys arriving during its waits, its cancel,
// and a running plug-in told first.
#include "window/quit_dialog.h"

#include <memory>
#include <string>
#include <vector>

#include "data/hand_state.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "platform/event_loop.h"
#include "support/scripted_prop_component.h"
#include "support/side_window_fixture.h"
#include "window/table_input.h"

namespace {

constexpr int kTick = 50;
constexpr uint32_t kScRestoreCmd = 0xF120;

class QuitDialogTest : public testsupport::SideWindowFixture {
 protected:
  void SetUp() override {
    SideWindowFixture::SetUp();
    pictures->Add("DESIGN", "quit", 300, 150);
    LastSocket().Accept();
    loop.Advance(4 * kTick);
    LastSocket().TakeSent();
    Lobby();
  }
  int QuitFrames() {
    int n = 0;
    const auto& sent = LastSocket().sent();
    for (std::size_t at = 0; at + 272 <= sent.size(); at += 272) n += sent[at + 3] == 16;
    return n;
  }
  void Press(plat::Image& button) { button.Click(button.Index()); }
  // A press of the dialog's button while the confirm waits (a window event).
  void PressDuringWait(plat::Image* button, int64_t afterMs) {
    loop.Post([this, button] { Press(*button); }, afterMs);
  }
};

TEST_F(QuitDialogTest, ConfirmSendsOneQuitFrameResetsClosesAndRestoresTheLobby) {
  struct Case {
    const char* what;
    bool connected;
    int quitFrames;
  } cases[] = {{"connected", true, 1}, {"connection lost", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.connected) LastSocket().PeerClose();
    const int framesBefore = QuitFrames();
    mj::ToggleQuitDialog();
    mj::ExitForm& d = mj::frmExit();
    mj::WatchdogOn = -1;
    mj::NextHandPrepared = -1;
    // A second confirm and a cancel during the waits do nothing.
    PressDuringWait(&d.pbCloseMe, 100);
    PressDuringWait(&d.pbCancel, 150);
    Press(d.pbCloseMe);
    EXPECT_EQ(QuitFrames() - framesBefore, c.quitFrames);
    EXPECT_EQ(mj::WatchdogOn, 0);
    EXPECT_EQ(mj::NextHandPrepared, 0);
    EXPECT_EQ(LastSocket().State(), plat::kSockClosed);
    EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
    EXPECT_EQ(Lobby(), (std::vector<uint32_t>{kScRestoreCmd}));
    ASSERT_NE(mj::frmExitIfLoaded(), nullptr);  // never destroyed under its own handler
    EXPECT_FALSE(d.Visible());
    loop.Advance(10);
    EXPECT_EQ(mj::frmExitIfLoaded(), nullptr);
    // Opened again, it is built anew with its buttons enabled.
    mj::ToggleQuitDialog();
    EXPECT_TRUE(mj::frmExit().pbCloseMe.Enabled());
    mj::CloseQuitDialog();
    loop.Advance(10);
  }
}

TEST_F(QuitDialogTest, ConfirmWithoutALobbyWindowEndsTheProcessAfterTheReset) {
  lobby.Unbind();
  mj::ToggleQuitDialog();
  EXPECT_THROW(Press(mj::frmExit().pbCloseMe), testsupport::ProcessEnded);
  EXPECT_EQ(QuitFrames(), 1);
  EXPECT_EQ(LastSocket().State(), plat::kSockClosed);
}

TEST_F(QuitDialogTest, TheBossKeyOfPic2DuringTheWaitsClosesTheDialogOnceTheConfirmEnds) {
  mj::ToggleQuitDialog();
  mj::ExitForm& d = mj::frmExit();
  loop.Post(
      [this] {
        form->SetFocused(&form->Pic2);
        form->DeliverKeyDown(mj::kKeyF1, 0);
      },
      100);
  Press(d.pbCloseMe);
  EXPECT_EQ(QuitFrames(), 1);
  loop.Advance(10);
  EXPECT_EQ(mj::frmExitIfLoaded(), nullptr);
}

TEST_F(QuitDialogTest, CancelClosesAndTheDialogFollowsTheStateWhenBuiltAgain) {
  mj::ShuffleRunning = -1;
  mj::InGame = -1;
  mj::ToggleQuitDialog();
  EXPECT_EQ(mj::frmExit().Picture(), nullptr);  // no background while the shuffle runs
  EXPECT_TRUE(mj::frmExit().Label2.Visible());
  EXPECT_EQ(mj::frmExit().Opacity(), 200);
  Press(mj::frmExit().pbCancel);
  loop.Advance(10);
  EXPECT_EQ(mj::frmExitIfLoaded(), nullptr);
  EXPECT_EQ(QuitFrames(), 0);

  mj::ShuffleRunning = 0;
  mj::InGame = 0;
  mj::ToggleQuitDialog();
  EXPECT_NE(mj::frmExit().Picture(), nullptr);
  EXPECT_FALSE(mj::frmExit().Label2.Visible());
  EXPECT_EQ(mj::frmExit().pbCloseMe.Width(), 65 * 15);
  EXPECT_EQ(mj::frmExit().pbCloseMe.Picture()->Source(), "GIF/130");
  EXPECT_EQ(mj::frmExit().pbCancel.Picture()->Source(), "GIF/132");
}

// The plug-in is told first; the quit frame follows a quarter second later.
TEST_F(QuitDialogTest, ConfirmTellsARunningPluginFirstAndWaitsAQuarterSecond) {
  struct TimedPlugin : testsupport::ScriptedPropComponent {
    void Log(const std::string& entry) override {
      ScriptedPropComponent::Log(entry);
      if (entry == "UpdataMyProp") toldAt = plat::NowMs();
    }
    int64_t toldAt = -1;
  };
  auto plugin = std::make_shared<TimedPlugin>();
  mj::PropPlugin = plugin;
  mj::Prop_GameDllState = 1;
  int64_t sentAt = -1;
  mj::ToggleQuitDialog();
  const int64_t start = plat::NowMs();
  // The quit frame's arrival time, seen by polling the peer during the waits.
  for (int ms = 10; ms <= 600; ms += 10)
    loop.Post(
        [this, &sentAt] {
          if (sentAt < 0 && QuitFrames() > 0) sentAt = plat::NowMs();
        },
        ms);
  Press(mj::frmExit().pbCloseMe);
  EXPECT_EQ(plugin->Count("UpdataMyProp"), 1);
  EXPECT_EQ(plugin->toldAt, start);
  ASSERT_GE(sentAt, 0);
  EXPECT_GE(sentAt - start, 250);
  EXPECT_LT(sentAt - start, 400);
  mj::Prop_GameDllState = 0;
  mj::PropPlugin.reset();
}

}  // namespace
