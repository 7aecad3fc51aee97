// The quit dialog's confirm sequence on a connected table (quit frame, reset,
// close, lobby), with presses and keys arriving during its waits, and the
// sound settings window's toggles, OK and Cancel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/hand_state.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/seating_state.h"
#include "data/sound_options.h"
#include "platform/event_loop.h"
#include "platform/window_messages.h"
#include "support/fake_pictures.h"
#include "support/scripted_prop_component.h"
#include "support/table_client_fixture.h"
#include "window/quit_dialog.h"
#include "window/sound_settings.h"
#include "window/table_input.h"
#include "window/talk_form.h"

namespace {

constexpr int kTick = 50;
// The Win32 system command that restores a window (SC_RESTORE). The confirm test expects it as the
// wParam of the single message that reaches the lobby window.
constexpr uint32_t kScRestoreCmd = 0xF120;

class SideWindowTest : public testsupport::TableClientFixture {
 protected:
  // The order matters: the pictures and the bound lobby window must be there before Load starts
  // the client. The sent bytes are then taken and Lobby() is drained, so a test sees just the
  // frames and messages that it causes itself.
  void SetUp() override {
    TableClientFixture::SetUp();
    pictures = std::make_unique<testsupport::FakePictures>();
    // Tests read a button's state from its picture's source: 130 is the confirm button, 132 the
    // cancel button, 134 and 135 an option on and off, 136 and 137 the dialect "27" and "00".
    for (int id = 130; id <= 137; ++id) pictures->Add("GIF", std::to_string(id), 64, 26);
    for (int i = 0; i <= 3; ++i) pictures->Add("DESIGN", "soundcaption" + std::to_string(i), 91, 35);
    pictures->Add("DESIGN", "quit", 300, 150);
    lobby.OnMessage = [this](const plat::WindowMessage& m) { received.push_back(m.wParam); };
    ASSERT_TRUE(lobby.Bind("Quorrin山庄"));
    lobbyAtLoad = false;
    ASSERT_FALSE(Load(testsupport::PlayerLine()));
    LastSocket().Accept();
    loop.Advance(4 * kTick);
    LastSocket().TakeSent();
    Lobby();
  }
  void TearDown() override {
    mj::UnloadTalk();
    // The pictures are released last, so they are still there for anything the base class closes.
    TableClientFixture::TearDown();
    pictures.reset();
  }
  // Handles what is pending and empties the list, so each call returns just the messages since the
  // call before it.
  std::vector<uint32_t> Lobby() {
    lobby.ReadPending();
    auto out = received;
    received.clear();
    return out;
  }
  // Counts whole 272-byte frames whose byte 3 is 16 and leaves the buffer as it is, so the count
  // grows over a test. With 600 bytes sent, the frames at 0 and 272 are looked at and the last 56
  // bytes are ignored.
  int QuitFrames() {
    int n = 0;
    const auto& sent = LastSocket().sent();
    for (std::size_t at = 0; at + 272 <= sent.size(); at += 272) n += sent[at + 3] == 16;
    return n;
  }
  void Press(plat::Image& button) { button.Click(button.Index()); }
  // A press of the dialog's button while the confirm waits (a window event).
  void PressDuringWait(plat::Image* button, int64_t afterMs) {
    // Has to be queued before the confirm is pressed: that press does not return until its waits
    // are over, and the queued one runs inside them.
    loop.Post([this, button] { Press(*button); }, afterMs);
  }

  std::unique_ptr<testsupport::FakePictures> pictures;
  plat::MessageWindow lobby;
  std::vector<uint32_t> received;
};

TEST_F(SideWindowTest, ConfirmSendsOneQuitFrameResetsClosesAndRestoresTheLobby) {
  struct Case {
    const char* what;
    bool connected;
    int quitFrames;
  } cases[] = {{"connected", true, 1}, {"connection lost", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.connected) LastSocket().PeerClose();
    // The sent bytes are not cleared between the cases, so a frame from an earlier case is
    // subtracted.
    const int framesBefore = QuitFrames();
    mj::ToggleQuitDialog();
    mj::ExitForm& d = mj::frmExit();
    // Set to a non-zero value first, so that the zeros checked below can only come from the
    // confirm's reset.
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
    // The hidden dialog is destroyed from the event loop, not by the click. From here on d refers
    // to a form that is gone, so the lines below ask frmExit() again.
    loop.Advance(10);
    EXPECT_EQ(mj::frmExitIfLoaded(), nullptr);
    // Opened again, it is built anew with its buttons enabled.
    mj::ToggleQuitDialog();
    EXPECT_TRUE(mj::frmExit().pbCloseMe.Enabled());
    // The next case begins with a toggle, which must find no open dialog if it is to open one.
    mj::CloseQuitDialog();
    loop.Advance(10);
  }
}

TEST_F(SideWindowTest, ConfirmWithoutALobbyWindowEndsTheProcessAfterTheReset) {
  lobby.Unbind();
  mj::ToggleQuitDialog();
  // The end of the process arrives here as an exception, so the checks after it can still show
  // that the quit frame went out and the socket was closed first.
  EXPECT_THROW(Press(mj::frmExit().pbCloseMe), testsupport::ProcessEnded);
  EXPECT_EQ(QuitFrames(), 1);
  EXPECT_EQ(LastSocket().State(), plat::kSockClosed);
}

TEST_F(SideWindowTest, TheBossKeyOfPic2DuringTheWaitsClosesTheDialogOnceTheConfirmEnds) {
  mj::ToggleQuitDialog();
  mj::ExitForm& d = mj::frmExit();
  // Falls at 100 ms, inside the confirm's waits. The single quit frame and the missing dialog
  // afterwards show that the key neither stops the sequence nor starts a second one.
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

TEST_F(SideWindowTest, CancelClosesAndTheDialogFollowsTheStateWhenBuiltAgain) {
  mj::ShuffleRunning = -1;
  mj::InGame = -1;
  mj::ToggleQuitDialog();
  EXPECT_EQ(mj::frmExit().Picture(), nullptr);  // no background while the shuffle runs
  EXPECT_TRUE(mj::frmExit().Label2.Visible());
  EXPECT_EQ(mj::frmExit().Opacity(), 200);
  Press(mj::frmExit().pbCancel);
  // Lets the cancelled dialog be destroyed, so that the second toggle builds a new one that reads
  // the changed flags.
  loop.Advance(10);
  EXPECT_EQ(mj::frmExitIfLoaded(), nullptr);
  EXPECT_EQ(QuitFrames(), 0);

  mj::ShuffleRunning = 0;
  mj::InGame = 0;
  mj::ToggleQuitDialog();
  EXPECT_NE(mj::frmExit().Picture(), nullptr);
  EXPECT_FALSE(mj::frmExit().Label2.Visible());
  // Controls are measured in twips, 15 to the pixel: 65 pixels make 975.
  EXPECT_EQ(mj::frmExit().pbCloseMe.Width(), 65 * 15);
  EXPECT_EQ(mj::frmExit().pbCloseMe.Picture()->Source(), "GIF/130");
  EXPECT_EQ(mj::frmExit().pbCancel.Picture()->Source(), "GIF/132");
}

// The plug-in is told first; the quit frame follows a quarter second later.
TEST_F(SideWindowTest, ConfirmTellsARunningPluginFirstAndWaitsAQuarterSecond) {
  struct TimedPlugin : testsupport::ScriptedPropComponent {
    // Calls the base first so that Count still finds the entry, then notes the clock at the moment
    // the plug-in is told.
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
          // Keeps the first sighting only. Polling every 10 ms can report the frame up to 10 ms
          // late, which the upper bound of 400 leaves room for.
          if (sentAt < 0 && QuitFrames() > 0) sentAt = plat::NowMs();
        },
        ms);
  Press(mj::frmExit().pbCloseMe);
  EXPECT_EQ(plugin->Count("UpdataMyProp"), 1);
  // Equal to the start, not merely close to it: the plug-in must be told before the first wait
  // begins.
  EXPECT_EQ(plugin->toldAt, start);
  ASSERT_GE(sentAt, 0);
  EXPECT_GE(sentAt - start, 250);
  EXPECT_LT(sentAt - start, 400);
  mj::Prop_GameDllState = 0;
  mj::PropPlugin.reset();
}

// --- Sound settings

std::string PictureOf(const plat::Image& img) { return img.Picture() ? img.Picture()->Source() : ""; }

TEST_F(SideWindowTest, EachToggleSwitchesItsOptionAtOnceAndShowsItsValue) {
  mj::AnNiu_Click(3);
  mj::SoundSettingsForm& v = mj::VosSet();
  ASSERT_TRUE(v.Visible());
  for (int i = 0; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(v.Command2[i].Left(), 127) << i;
    // The toggles stand 56 apart, at 43, 99, 155 and 211.
    EXPECT_DOUBLE_EQ(v.Command2[i].Top(), 40 + 56 * i + 3) << i;
  }
  EXPECT_DOUBLE_EQ(v.Command1[1].Left(), 119);
  // In the order of the toggles, so index i serves both arrays. The fourth toggle is the dialect,
  // which has other pictures and a test of its own.
  plat::Int16* options[] = {&mj::BackgroundMusic, &mj::SystemSounds, &mj::FunctionSounds};
  for (int i = 0; i <= 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PictureOf(v.Command2[i]), "GIF/134");
    v.Command2[i].Click(i);
    // The option changes on the click itself, without OK: 0 is off and -1 is on.
    EXPECT_EQ(*options[i], 0);
    EXPECT_EQ(PictureOf(v.Command2[i]), "GIF/135");
    v.Command2[i].Click(i);
    EXPECT_EQ(*options[i], -1);
    EXPECT_EQ(PictureOf(v.Command2[i]), "GIF/134");
  }
  // Background music on again restarts the loop from its beginning.
  sound.calls.clear();
  // The first click turns the music off and gives the "stop", the second turns it on and gives the
  // looping "play".
  v.Command2[0].Click(0);
  v.Command2[0].Click(0);
  ASSERT_GE(sound.calls.size(), 2u);
  EXPECT_EQ(sound.calls[0].what, "stop");
  EXPECT_EQ(sound.calls[1].what, "play");
  EXPECT_TRUE(sound.calls[1].loop);
}

TEST_F(SideWindowTest, TheDialectSwitchGivesMaleSeatsTheirVoiceBackOrTheStandardOne) {
  // Seats 1 and 3 get Sex 1 and seats 0 and 2 get Sex 0. Switching to "27" and back takes the
  // voice code of seat 1 from "10" to the saved "20" and then to "30", while seat 0 stays at "10"
  // throughout.
  for (int s = 0; s <= 3; ++s) {
    mj::PlayerInfo[s].VoiceDialect = "00";
    mj::PlayerInfo[s].Sex = s % 2;
    mj::PlayerInfo[s].VoiceCode = "10";
    mj::SavedVoiceCode[s] = "20";
  }
  mj::SoundSettingsForm& v = mj::VosSet();
  EXPECT_EQ(PictureOf(v.Command2[3]), "GIF/137");
  v.Command2[3].Click(3);
  EXPECT_EQ(PictureOf(v.Command2[3]), "GIF/136");
  for (int s = 0; s <= 3; ++s) {
    EXPECT_EQ(mj::PlayerInfo[s].VoiceDialect, "27");
    EXPECT_EQ(mj::PlayerInfo[s].VoiceCode, s % 2 ? "20" : "10") << s;
  }
  v.Command2[3].Click(3);
  for (int s = 0; s <= 3; ++s) {
    EXPECT_EQ(mj::PlayerInfo[s].VoiceDialect, "00");
    EXPECT_EQ(mj::PlayerInfo[s].VoiceCode, s % 2 ? "30" : "10") << s;  // female seats keep theirs
  }
}

TEST_F(SideWindowTest, CancelFlipsBackOnlyTheTogglesClickedAnOddNumberOfTimes) {
  mj::PlayerInfo[0].VoiceDialect = "00";
  mj::SoundSettingsForm& v = mj::VosSet();
  // Cancel depends on whether a toggle's clicks are odd or even. Two clicks have already undone
  // themselves, so flipping again would leave the option off; three clicks leave it off, and one
  // flip brings it back.
  struct Case {
    const char* what;
    std::vector<int> clicks;
  } cases[] = {
      {"nothing", {}},
      {"function sounds once", {2}},
      {"function sounds twice", {2, 2}},
      {"every toggle", {0, 1, 2, 3}},
      {"music three times, dialect once", {0, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i : c.clicks) v.Command2[i].Click(i);
    v.Hide();  // hidden by its button: the round goes on
    v.Show();
    v.Command1[1].Click(1);
    EXPECT_FALSE(v.Visible());
    EXPECT_EQ(mj::BackgroundMusic, -1);
    EXPECT_EQ(mj::SystemSounds, -1);
    EXPECT_EQ(mj::FunctionSounds, -1);
    EXPECT_EQ(mj::PlayerInfo[0].VoiceDialect, "00");
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(PictureOf(v.Command2[i]), "GIF/134") << i;
    EXPECT_EQ(PictureOf(v.Command2[3]), "GIF/137");
    v.Show();
  }
  // The plug-in hears each click of the function sounds, and nothing from Cancel.
  auto plugin = std::make_shared<testsupport::ScriptedPropComponent>();
  mj::PropPlugin = plugin;
  mj::Prop_GameDllState = 1;
  v.Command2[2].Click(2);
  v.Command1[1].Click(1);
  EXPECT_EQ(mj::FunctionSounds, -1);
  // One click turned the option off and was reported. Cancel turned it on again without a second
  // entry.
  EXPECT_EQ(plugin->log, (std::vector<std::string>{"rec_state 1 off 0"}));
  plugin->log.clear();
  v.Command2[2].Click(2);
  v.Command2[2].Click(2);
  v.Command1[1].Click(1);
  EXPECT_EQ(plugin->log, (std::vector<std::string>{"rec_state 1 off 0", "rec_state 1 on 0"}));
  mj::Prop_GameDllState = 0;
  mj::PropPlugin.reset();
  // An option changed by another path meanwhile is left alone when its toggle
  // was not clicked: a later player-information frame's dialect stays.
  v.Command2[1].Click(1);
  // Toggle 3 has no clicks in this round, so Cancel flips back the system sounds alone and does
  // not touch the dialect.
  mj::PlayerInfo[0].VoiceDialect = "27";
  v.Command1[1].Click(1);
  EXPECT_EQ(mj::SystemSounds, -1);
  EXPECT_EQ(mj::PlayerInfo[0].VoiceDialect, "27");
  mj::PlayerInfo[0].VoiceDialect = "00";
  // OK keeps the changes and starts a new round.
  v.Command2[1].Click(1);
  // OK must also forget the click counted for toggle 1. If it did not, the Cancel that follows
  // would see an odd count and turn the system sounds on again.
  v.Command1[0].Click(0);
  EXPECT_EQ(mj::SystemSounds, 0);
  v.Command1[1].Click(1);
  EXPECT_EQ(mj::SystemSounds, 0);
  EXPECT_EQ(PictureOf(v.Command2[1]), "GIF/135");
}

}  // namespace
