// Start-up from the lobby's command line: the fields and what they switch on,
// the ends of start-up, the login frame and the window for each screen size.
#include <gtest/gtest.h>

#include "connection/startup.h"
#include "data/connection_state.h"
#include "data/hand_state.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/sound_options.h"
#include "data/startup_state.h"
#include "platform/process_for_tests.h"
#include "support/table_client_fixture.h"

using testsupport::PlayerLine;

namespace {

// Runs start-up on one command line per load and checks what it leaves behind in the shared mj
// state, the form, the socket, the recorded sounds and the message boxes. Load returns true when
// start-up ended the process and false when it reached the running window, so a successful case
// asserts false first. The mj state is global and outlives a form, so a test that loads more than
// once resets it between loads. Two tests call the argument scrub and the login frame builder
// directly. The last two end a loaded program by its unload routine and by the desktop's close.
class StartupTest : public testsupport::TableClientFixture {};

// PlayerLine overrides fields by their one-based number, here 14 and 15. The spaces around the
// line must be trimmed, or the account would not equal "alice". Flags in the shared state use -1
// for on and 0 for off.
TEST_F(StartupTest, APlayerLineConnectsDirectlyAndSetsTheStartValues) {
  ASSERT_FALSE(Load("  " + PlayerLine({{14, "1"}, {15, "7"}}) + " "));
  EXPECT_EQ(mj::WatchMode, 0);
  EXPECT_EQ(mj::Account, "alice");
  EXPECT_EQ(mj::SeatRecord[0].name, "alice");
  EXPECT_EQ(mj::Password, "secret");  // the plug-in's copy
  EXPECT_EQ(mj::Prop_swicth, 1);
  EXPECT_EQ(mj::PropInitArg, 7);
  EXPECT_EQ(LastSocket().host, "127.0.0.1");
  EXPECT_EQ(LastSocket().port, 7000);
  EXPECT_EQ(LastSocket().connects, 1);
  EXPECT_TRUE(form->TimerBong.Enabled());
  EXPECT_EQ(mj::ConnectOn, -1);
  EXPECT_EQ(mj::ConnectTicks, 0);
  EXPECT_EQ(mj::TunnelOpen, -1);
  EXPECT_EQ(mj::FirstStart, -1);
  EXPECT_EQ(mj::ReplyLimit, 8);
  EXPECT_EQ(mj::FastMode, 0);
  EXPECT_EQ(mj::ChatReady, -1);
  EXPECT_EQ(mj::LoginSent, 0);
  EXPECT_EQ(mj::LastTileImage, -1);
  EXPECT_EQ(mj::ShuffleText[3], "正在随机换座中.....");
  EXPECT_EQ(mj::FunctionSounds, -1);
  EXPECT_EQ(mj::BackgroundMusic, -1);
  ASSERT_FALSE(sound.calls.empty());
  bool loopPlayed = false;
  // Other sounds may be recorded too, so the loop accepts the looped play of path 1 at any
  // position in the list.
  for (auto& c : sound.calls) loopPlayed |= c.what == "play" && c.loop && c.path == mj::SoundPath[1];
  EXPECT_TRUE(loopPlayed);
  EXPECT_EQ(mj::LobbyWindowTitle, "Quorrin山庄");  // field 12 counts only in hosted mode
  EXPECT_EQ(form->Caption(), "Velmora麻将");
  ASSERT_EQ(form->Sysmsg[0].ListCount(), 1);
  EXPECT_EQ(form->Sysmsg[0].List(0), "正在连接服务器...");
  EXPECT_EQ(form->Location.Caption(), "北京");
  EXPECT_FALSE(form->WebBrowser2.Visible());
  EXPECT_FALSE(form->ImgShuffle.Visible());
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(msgBoxes.empty());
}

// The line ends with the fifth $, so the text behind it is empty. That alone selects player mode,
// and fields 6 to 15 need not be present.
TEST_F(StartupTest, FiveFieldsStartInPlayerModeWithTheLaterFieldsAtTheirStartValues) {
  ASSERT_FALSE(Load("bob$pw$10.0.0.2$6000$loc$"));
  EXPECT_EQ(mj::WatchMode, 0);
  EXPECT_EQ(mj::ProxyType, 0);
  EXPECT_EQ(LastSocket().port, 6000);
  EXPECT_EQ(mj::Prop_swicth, 0);
  EXPECT_EQ(mj::LobbyWindowTitle, "Quorrin山庄");
  EXPECT_EQ(form->Caption(), "Velmora麻将");
}

TEST_F(StartupTest, TextBehindTheFifthFieldChoosesWatchModeWithThatUserId) {
  // A hand number other than zero is set first, so the later 0 shows that start-up in watch mode
  // clears it.
  mj::HandNumber = 3;
  ASSERT_FALSE(Load("bob$pw$10.0.0.2$6000$loc$90210"));
  EXPECT_EQ(mj::WatchMode, -1);
  EXPECT_EQ(mj::PlayerInfo[0].UserId, 90210);
  EXPECT_EQ(mj::HandNumber, 0);
  EXPECT_EQ(mj::ProxyType, 0);
  EXPECT_EQ(mj::Prop_swicth, 0);
  EXPECT_EQ(LastSocket().connects, 1);
}

// Lines that end start-up through the silent error route: no message box, a
// failure status and one line on standard error that names the field and its
// text (never a password's).
TEST_F(StartupTest, BadFieldsEndStartUpWithoutAMessage) {
  const std::string longName(256, 'u');
  // The 255 limit counts encoded bytes. These 128 characters would pass a limit on characters, yet
  // at two bytes each they make 256 and must be refused.
  std::string wideName;  // 128 characters, 256 bytes on the wire
  for (int i = 0; i < 128; ++i) wideName += "张";
  struct Case {
    const char* what;
    std::string line;
    std::string reason;
  };
  // Each reason is a part of the expected error line. Without its final $ the full player line no
  // longer counts as 15 fields, so everything behind the fifth $ is read as one watch id, which is
  // why that reason quotes the whole rest. The limits on fields 1 and 2 match the login frame,
  // with 16 bytes for the account and 228 for the password: 17 and 229 are the first lengths
  // refused.
  const std::vector<Case> cases = {
      {"15 fields without the final $ (watch id is no number)", PlayerLine().substr(0, PlayerLine().size() - 1),
       "field 6 (followed player): \"0$$0$$$0$lobby$caption$0$0\""},
      {"watch id nan", "bob$pw$10.0.0.2$6000$loc$nan", "field 6 (followed player): \"nan\""},
      {"watch id inf", "bob$pw$10.0.0.2$6000$loc$inf", "field 6 (followed player): \"inf\""},
      {"watch id -infinity", "bob$pw$10.0.0.2$6000$loc$-infinity", "field 6 (followed player): \"-infinity\""},
      {"empty port", PlayerLine({{4, ""}}), "field 4 (server port): \"\""},
      {"port not a number", PlayerLine({{4, "80a"}}), "field 4 (server port): \"80a\""},
      {"port above 65535", PlayerLine({{4, "65536"}}), "field 4 (server port): \"65536\""},
      {"negative port", PlayerLine({{4, "-1"}}), "field 4 (server port): \"-1\""},
      {"proxy port not a number", PlayerLine({{8, "x"}}), "field 8 (proxy port): \"x\""},
      {"empty proxy type", PlayerLine({{6, ""}}), "field 6 (proxy type)"},
      {"props switch not a number", PlayerLine({{14, "on"}}), "field 14 (props switch): \"on\""},
      {"proxy user of 256 characters", PlayerLine({{9, longName}}), "field 9 (proxy user, more than 255 bytes)"},
      {"proxy user of 256 bytes", PlayerLine({{9, wideName}}), "field 9"},
      {"proxy password of 256 characters", PlayerLine({{10, longName}}), "field 10 (proxy password)"},
      {"account of 17 characters", PlayerLine({{1, std::string(17, 'a')}}), "field 1 or 2"},
      {"password of 229 characters", PlayerLine({{2, std::string(229, 'p')}}), "field 1 or 2"},
      {"account character without a single-byte code", PlayerLine({{1, "张三"}}), "field 1 or 2"},
      {"password character without a single-byte code", PlayerLine({{2, "密码"}}), "field 1 or 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left, so that the zero in the login frame below can speak for
    // this case alone.
    mj::ResetAllSharedState();
    msgBoxes.clear();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Load(c.line));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(endCode, 1);
    EXPECT_EQ(err.rfind("start-up failed: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    // Twenty p's in a row occur only in the 229-character password, so a message that quoted even
    // a part of it would be caught.
    EXPECT_EQ(err.find(std::string(20, 'p')), std::string::npos) << "no password text";
    EXPECT_EQ(err.find("密码"), std::string::npos) << "no password text";
    EXPECT_EQ(err.find("secret"), std::string::npos) << "no password text";
    EXPECT_TRUE(msgBoxes.empty());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(mj::LoginFrame[3], 0) << "no login frame is built";
  }
}

// The scrub has to carry its field count across arguments, because the password is split into "se"
// and "cret". It overwrites in place and keeps each length, giving "**" and "****". Field 10, the
// proxy password "pw", is masked as well, while the proxy user in field 9 stays.
TEST_F(StartupTest, ThePasswordLeavesTheArgumentsAndStaysOnlyForProps) {
  std::string a1 = "alice$se", a2 = "cret$127.0.0.1$7000$x$5$p$1080$bob$pw$0$lobby$caption$0$0$";
  std::vector<char*> argv = {nullptr, a1.data(), a2.data()};
  mj::ScrubPasswordArgument(3, argv.data());
  EXPECT_EQ(std::string(argv[1]), "alice$**");
  EXPECT_EQ(std::string(argv[2]), "****$127.0.0.1$7000$x$5$p$1080$bob$**$0$lobby$caption$0$0$");
  ASSERT_FALSE(Load(PlayerLine()));
  EXPECT_TRUE(mj::Password.empty()) << "props off: the copy goes";
  // The first form goes before the shared state is reset and the second load begins.
  form.reset();
  mj::ResetAllSharedState();
  ASSERT_FALSE(Load(PlayerLine({{14, "1"}})));
  EXPECT_EQ(mj::Password, "secret") << "props on: kept for the plug-in";
}

// 32768 is the first port that does not fit a signed 16-bit number and 65535 is the highest one
// allowed. Together with the refused 65536 this fixes the upper end of the range for both port
// fields.
TEST_F(StartupTest, PortsUpTo65535AreAccepted) {
  ASSERT_FALSE(Load(PlayerLine({{4, "32768"}, {8, "65535"}})));
  EXPECT_EQ(LastSocket().port, 32768);
  EXPECT_EQ(mj::ProxyPort, 65535);
  form.reset();
  mj::ResetAllSharedState();
  ASSERT_FALSE(Load(PlayerLine({{4, "65535"}})));
  EXPECT_EQ(LastSocket().port, 65535);
}

// Hosted mode needs a leading number of exactly 1: "1abc" reads as 1 and counts, while "2", an
// empty field and "abc" do not. Hosted mode also takes its two titles from fields 12 and 13, which
// are otherwise ignored in favour of the built-in ones.
TEST_F(StartupTest, FieldElevenCountsByItsLeadingNumber) {
  struct Case {
    std::string field;
    bool hosted;
  };
  for (const Case& c : {Case{"1", true}, Case{"1abc", true}, Case{"", false}, Case{"abc", false}, Case{"2", false}}) {
    SCOPED_TRACE(c.field);
    mj::ResetAllSharedState();
    ASSERT_FALSE(Load(PlayerLine({{11, c.field}, {12, "MyLobby"}, {13, "MyTable"}})));
    EXPECT_EQ(mj::FastMode, c.hosted ? -1 : 0);
    EXPECT_EQ(mj::ReplyLimit, c.hosted ? 0 : 8);
    EXPECT_EQ(mj::LobbyWindowTitle, c.hosted ? "MyLobby" : "Quorrin山庄");
    EXPECT_EQ(form->Caption(), c.hosted ? "MyTable" : "Velmora麻将");
  }
}

TEST_F(StartupTest, ProxyTypeThreeOpensNoConnectionButShowsTheWindow) {
  ASSERT_FALSE(Load(PlayerLine({{6, "3"}})));
  EXPECT_EQ(LastSocket().connects, 0);
  EXPECT_FALSE(form->TimerBong.Enabled());
  EXPECT_EQ(mj::ConnectOn, 0);
  EXPECT_TRUE(form->Visible());
  // Lets the timers run on, to show that no login goes out later either.
  loop.Advance(1000);
  EXPECT_TRUE(LastSocket().sent().empty());
}

TEST_F(StartupTest, AnEmptyLineEndsWithTheLobbyMessage) {
  EXPECT_TRUE(Load("   "));
  ASSERT_EQ(msgBoxes.size(), 1u);
  EXPECT_EQ(msgBoxes[0].text, "本游戏需从游戏大厅中启动！");
  EXPECT_EQ(msgBoxes[0].caption, "警告");
  EXPECT_FALSE(form->Visible());
}

TEST_F(StartupTest, ASecondInstanceIsRefusedBeforeAnythingStarts) {
  // Makes the check for a running instance report one. FirstStart still being 0 afterwards shows
  // that the refusal comes before the start values are set.
  plat::ForceInstanceCheckForTests(1);
  EXPECT_TRUE(Load(PlayerLine()));
  ASSERT_EQ(msgBoxes.size(), 1u);
  EXPECT_EQ(msgBoxes[0].text, " Velmora麻将游戏已经运行！");
  EXPECT_EQ(msgBoxes[0].caption, "警告");
  EXPECT_TRUE(sound.calls.empty());
  EXPECT_EQ(LastSocket().connects, 0);
  EXPECT_EQ(mj::FirstStart, 0);
}

// Ten characters keep the full 12 points and the eleventh brings the size down to 10.
TEST_F(StartupTest, ALongLocationTextIsShownTwoPointsSmaller) {
  ASSERT_FALSE(Load(PlayerLine({{5, "一二三四五六七八九十"}})));
  const double ten = form->Location.Font().points;
  form.reset();
  mj::ResetAllSharedState();
  ASSERT_FALSE(Load(PlayerLine({{5, "一二三四五六七八九十一"}})));
  EXPECT_EQ(form->Location.Font().points, ten - 2);
  EXPECT_EQ(ten, 12);
}

// Both credentials have their greatest length, so the fields touch: the account fills bytes 16 to
// 31 and the password 32 to 259, with no terminator between them. Bytes 260 to 271 must stay zero.
TEST_F(StartupTest, TheLoginFrameHoldsCodeAccountAndPasswordOnly) {
  const std::string account(16, 'a');
  const std::string password(228, 'p');
  ASSERT_FALSE(Load(PlayerLine({{1, account}, {2, password}})));
  for (int i = 0; i < 272; ++i) {
    int want = 0;
    if (i == 3) want = 18;
    if (i == 14) want = 1;
    if (i >= 16 && i < 32) want = 'a';
    if (i >= 32 && i < 260) want = 'p';
    ASSERT_EQ(mj::LoginFrame[i], want) << "byte " << i;
  }
}

// Field positions do not depend on the text length: "bob" ends at byte 18, yet the password still
// begins at byte 32.
TEST_F(StartupTest, ShortCredentialsLeaveTheRestOfTheFrameZero) {
  mj::BuildLoginFrame("bob", "pw");
  const std::vector<uint8_t> head = {0, 0, 0, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'b', 'o', 'b', 0};
  for (int i = 0; i < static_cast<int>(head.size()); ++i) EXPECT_EQ(mj::LoginFrame[i], head[i]) << i;
  EXPECT_EQ(mj::LoginFrame[32], 'p');
  EXPECT_EQ(mj::LoginFrame[33], 'w');
  EXPECT_EQ(mj::LoginFrame[34], 0);
}

TEST_F(StartupTest, WindowAndScaleFollowTheScreen) {
  struct Case {
    int w, h;
    float scale;
    double formW, formH, picL, picT, picW, picH;
    double hostL;
  };
  // Form and picture sizes are in units of fifteen to a pixel, so 800 by 600 gives 12000 by 9000.
  // The small scale is 800 / 1024 = 0.78125. A screen of 1280 by 720 takes that same scale because
  // of its height, not the ratio 720 / 768, while its picture keeps the full 15360 width. On the
  // wider screens the form is 15600 wide, which leaves 120 on each side of the picture.
  const Case cases[] = {
      {800, 600, 0.78125f, 12000, 9000, 0, 0, 12000, 9000, 6},
      {1024, 768, 1.0f, 15360, 11520, 0, 0, 15360, 11520, 16},
      {1280, 1024, 1.0f, 15600, 11940, 120, 300, 15360, 11520, 16},
      {1280, 720, 0.78125f, 15600, 10800, 120, 0, 15360, 10800, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    mj::ResetAllSharedState();
    screen.width = c.w;
    screen.height = c.h;
    ASSERT_FALSE(Load(PlayerLine()));
    // Exact comparison works because 0.78125 is 25/32, which a float holds without rounding.
    EXPECT_EQ(mj::ScaleX, c.scale);
    EXPECT_EQ(mj::ScaleY, c.scale);
    EXPECT_EQ(form->Left(), 0);
    EXPECT_EQ(form->Top(), 0);
    EXPECT_EQ(form->Width(), c.formW);
    EXPECT_EQ(form->Height(), c.formH);
    EXPECT_EQ(form->Pic1.Left(), c.picL);
    EXPECT_EQ(form->Pic1.Top(), c.picT);
    EXPECT_EQ(form->Pic1.Width(), c.picW);
    EXPECT_EQ(form->Pic1.Height(), c.picH);
    EXPECT_EQ(form->Host.Left(), c.hostL);
    if (c.scale < 1) {
      // Small-scale places are not plain multiples of the full-size ones: 56 * 0.78125 would be
      // 43.75, but the panel sits at 45.
      EXPECT_EQ(form->Zhuang.Left(), 45);
      // The table layout after the window is shown puts the countdown below the moved dealer panel.
      EXPECT_EQ(form->Number.Left(), 47.5);
      EXPECT_EQ(form->Time_Img.Top(), 192 + 25 + 10 * 0.78125);
      EXPECT_EQ(form->Sysmsg[1].Font().points, 8);
      EXPECT_EQ(form->Location.Font().points, 10);
      EXPECT_EQ(form->Pic1.Picture(), form->Pic2.Picture());
    } else {
      EXPECT_EQ(form->Zhuang.Left(), 56);
      EXPECT_EQ(form->Time_Img.Top(), 227);
    }
  }
}

TEST_F(StartupTest, UnloadStopsTheSoundAndEndsTheProcess) {
  ASSERT_FALSE(Load(PlayerLine()));
  // Drops the sounds of start-up, so the last call recorded below must come from the unload.
  sound.calls.clear();
  EXPECT_THROW(mj::Form_Unload(), testsupport::ProcessEnded);
  ASSERT_FALSE(sound.calls.empty());
  EXPECT_EQ(sound.calls.back().what, "stop");
}

TEST_F(StartupTest, TheDesktopsCloseRunsTheUnload) {
  ASSERT_FALSE(Load(PlayerLine()));
  // Checks that start-up installed a close handler before the next line calls it.
  ASSERT_TRUE(form->QueryClose);
  EXPECT_THROW(form->QueryClose(), testsupport::ProcessEnded);
}

}  // namespace
