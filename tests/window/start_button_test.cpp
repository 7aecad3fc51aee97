// The function buttons' pictures and the start/continue button: the picture
// table by button, scale, first start and hover, one ready request per hand,
// leaving when the server said so, and the seat shuffle.
#include "window/start_button.h"

#include <gtest/gtest.h>

#include "connection/dispatcher.h"
#include "connection/frame_codec.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/scheduler_channels.h"
#include "data/seating_state.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "platform/window_messages.h"
#include "settlement/hand_totals.h"
#include "support/seating_fixture.h"
#include "support/tile_flow_fixture.h"
#include "window/main_form.h"
#include "window/table_input.h"
#include "window/talk_form.h"

namespace {

using namespace testsupport;

class StartButtonTest : public TileFlowFixture {
 protected:
  // Open comes first because the pictures, buttons and wiring all build on the table it makes.
  // Elements 1 to 8 are loaded before WireFunctionButtons so that it finds all nine buttons. The
  // second picture set has the size of the first at scale 0.78125: 60 x 30 becomes 46.875 x 23.4,
  // rounded to 47 x 23.
  void OpenButtons(float scale) {
    Open(scale);
    for (int id = 101; id <= 120; ++id) pictures.Add("GIF", std::to_string(id), 60, 30);
    for (int id = 381; id <= 398; ++id) pictures.Add("GIF", std::to_string(id), 47, 23);
    for (int k = 1; k <= 8; ++k) form->AnNiu.Load(k);
    mj::WireFunctionButtons(*form);
  }
  // Cuts the four characters "GIF/" off the source, so "GIF/107" gives 107. A button without a
  // picture gives -1, which the tests use to see that nothing was loaded.
  int PictureId(int k) const {
    const plat::PictureRef& p = form->AnNiu[k].Picture();
    return p ? std::stoi(p->Source().substr(4)) : -1;
  }
  // Counting empties the send queue, and frames that don't match are dropped with the rest. A
  // second call therefore sees only what was queued after the first.
  int ReadyFrames() {
    int n = 0;
    mj::MessageFrame f;
    while (mj::TakeQueuedFrame(f))
      if (f[3] == 16 && f[15] == 1) ++n;
    return n;
  }
};

TEST_F(StartButtonTest, EachButtonShowsItsNormalAndHoverPicturesAtBothScales) {
  struct Case {
    float scale;
    int button;
    bool beforeFirstHand;
    int normal, hover;
  };
  // At full scale, buttons 0 and 1 start at 101 + 2k. Button 2 has two pairs, 105/106 before the
  // first hand and 107/108 after it, which moves the later buttons to 103 + 2k: button 5 gives
  // 113. At the small scale button 0 keeps its pair and the others lie 278 higher, so 107 becomes
  // 385.
  const Case cases[] = {
      {1.0f, 0, false, 101, 102},     {1.0f, 1, false, 103, 104},     {1.0f, 2, true, 105, 106},
      {1.0f, 2, false, 107, 108},     {1.0f, 5, false, 113, 114},     {1.0f, 8, false, 119, 120},
      {0.78125f, 0, false, 101, 102}, {0.78125f, 1, false, 381, 382}, {0.78125f, 2, true, 383, 384},
      {0.78125f, 2, false, 385, 386}, {0.78125f, 6, false, 393, 394}, {0.78125f, 8, false, 397, 398},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " button " << c.button << " first " << c.beforeFirstHand);
    OpenButtons(c.scale);
    // Flags here are -1 for true and 0 for false. The hand number is set along with the flag so
    // that the two agree about whether a hand has been played.
    mj::FirstStart = c.beforeFirstHand ? -1 : 0;
    mj::HandNumber = c.beforeFirstHand ? 0 : 1;
    form->AnNiu[c.button].MouseMove(c.button, {});
    EXPECT_EQ(PictureId(c.button), c.hover);
    // Blanking the picture makes a repeated load visible: a second MouseMove that loaded again
    // would bring back the hover id instead of leaving -1.
    form->AnNiu[c.button].SetPicture({});
    form->AnNiu[c.button].MouseMove(c.button, {});
    EXPECT_EQ(PictureId(c.button), -1) << "the hover picture loads once per hover";
    mj::RestoreButtonPictures();
    EXPECT_EQ(PictureId(c.button), c.normal);
    // The same trick for the restore: the first call ended the hover, so a second one must leave
    // the blank picture alone.
    form->AnNiu[c.button].SetPicture({});
    mj::RestoreButtonPictures();
    EXPECT_EQ(PictureId(c.button), -1) << "only hovered buttons are restored";
  }
}

TEST_F(StartButtonTest, APressSendsOneReadyRequestPerHandAndPreparesTheTable) {
  OpenButtons(1.0f);
  mj::FirstStart = -1;
  mj::AnNiuPressed[2] = 0;
  mj::NextHandPrepared = 0;
  mj::ContinueCountdownOn = -1;
  form->Number.SetVisible(true);
  // Clicked twice without clearing AnNiuPressed[2] in between, so the second click must add no
  // request.
  form->AnNiu[2].Click(2);
  form->AnNiu[2].Click(2);
  EXPECT_EQ(ReadyFrames(), 1);
  EXPECT_EQ(mj::FirstStart, 0);
  // 107 and not 105, because the press has cleared FirstStart and the button now uses its later
  // pair.
  EXPECT_EQ(PictureId(2), 107);
  EXPECT_TRUE(form->OK[0].Visible());
  EXPECT_FALSE(mj::ContinueCountdownOn);
  EXPECT_FALSE(form->Number.Visible());
  EXPECT_EQ(mj::NextHandPrepared, -1);
}

TEST_F(StartButtonTest, TheSeatShuffleStartsOnlyWhenPendingAndAllowed) {
  for (int pending : {0, -1})
    for (int allowed : {0, -1}) {
      SCOPED_TRACE(testing::Message() << pending << allowed);
      OpenButtons(1.0f);
      // Cleared in each of the four passes, so that the click counts as a first press and only the
      // two shuffle flags differ.
      mj::AnNiuPressed[2] = 0;
      mj::ShufflePending = pending;
      mj::ShuffleAllowed = allowed;
      mj::AnNiu_Click(2);
      const bool started = pending && allowed;
      EXPECT_EQ(bool(mj::ShuffleRunning), started);
      EXPECT_EQ(form->TimerShuffle.Enabled(), started);
      // Compared with started in both directions: a shuffle clears the seat code, and without one
      // the code must still be nonzero.
      EXPECT_EQ(mj::SeatRecord[0].SeatCode == 0, started);
    }
}

TEST_F(StartButtonTest, WhenTheServerSaidLeaveThePressLeavesInsteadOfSendingReady) {
  for (bool lobbyThere : {true, false}) {
    SCOPED_TRACE(lobbyThere ? "lobby present" : "lobby gone");
    OpenButtons(1.0f);
    mj::LobbyWindowTitle = "Quorrin山庄";
    // Declared inside the loop, so each pass has its own window. It stands for the lobby only once
    // bound to the title, which the second pass leaves out.
    plat::MessageWindow lobby;
    if (lobbyThere) {
      ASSERT_TRUE(lobby.Bind(mj::LobbyWindowTitle));
    }
    mj::MustLeave = -1;
    mj::AnNiuPressed[2] = 0;
    if (lobbyThere) {
      mj::AnNiu_Click(2);
      EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
    } else {
      // With no lobby window to return to, leaving ends the process, which the test sees as an
      // exception.
      EXPECT_THROW(mj::AnNiu_Click(2), ProcessEnded);
    }
    EXPECT_EQ(ReadyFrames(), 0);
    EXPECT_EQ(mj::NextHandPrepared, 0);
  }
}

// The hand header disables the send, chat-window and start/continue buttons
// for the hand; every close of a hand, and the table waiting for its first,
// makes them work again. Pressed as the player presses them: through the
// window, which passes over a disabled button.
class HandButtonsTest : public SeatingFixture {
 protected:
  void SetUp() override {
    SeatingFixture::SetUp();
    Open();
    ASSERT_TRUE(lobby.Bind("Quorrin山庄"));
    mj::LobbyWindowTitle = "Quorrin山庄";
    const int codes[] = {kEast, kSouth, kWest, kNorth};
    const char* names[] = {"alice", "south1", "west1", "north1"};
    for (int s = 0; s <= 3; ++s) {
      mj::SeatRecord[s].SeatCode = static_cast<uint8_t>(codes[s]);
      mj::SeatRecord[s].name = names[s];
    }
    mj::FirstStart = 0;
    mj::ChatReady = -1;
    form->Show();
  }
  // Each seat code is a single bit, so a set of seats is a sum: all four make 15, and 15 - kWest
  // is 13, everyone but west.
  static constexpr int kEast = 8, kSouth = 4, kWest = 2, kNorth = 1;

  // The dispatcher is handed mj::info, not f, so Take has to run first.
  void Dispatch(const mj::MessageFrame& f) {
    Take(f);
    mj::DispatchServerMessage(mj::info);
  }
  void Header() { Dispatch(HeaderFrame(41, kEast, {3, 5, 0x25, 0})); }
  // Aims at the middle of the button: the origin from ControlOriginPx, plus the button's offset,
  // plus half its size. Calling Click(k) instead would bypass the window's check for disabled
  // buttons.
  void Press(int k) {
    const plat::Image& b = form->AnNiu[k];
    double x = 0, y = 0;
    form->ControlOriginPx(b, x, y);
    x += b.Left() + b.Width() / 2;
    y += b.Top() + b.Height() / 2;
    form->DeliverMouse(plat::Form::MouseEvent::Down, plat::kLeftButton, 0, x, y);
    form->DeliverMouse(plat::Form::MouseEvent::Up, plat::kLeftButton, 0, x, y);
  }
  // Queued frames by code since the last call.
  std::vector<int> Sent() {
    std::vector<int> codes;
    mj::MessageFrame f;
    while (mj::TakeQueuedFrame(f)) codes.push_back(f[3]);
    return codes;
  }
  bool ChatLogShown() { return mj::TalkIfLoaded() && mj::TalkIfLoaded()->Visible(); }
  // The start/continue, send and chat-window presses; what they did.
  struct Presses {
    std::vector<int> sent;
    bool chatLog;
  };
  // Hides the chat log and empties the queue first, so that the result reflects these three
  // presses alone. The text is set anew each time because a sent line may have used it up.
  Presses PressAll() {
    if (mj::TalkForm* t = mj::TalkIfLoaded()) t->Hide();
    Sent();
    form->Chat.SetText("hello");
    Press(2);  // first: the table it clears hides the chat log
    Press(0);
    Press(1);
    return {Sent(), ChatLogShown()};
  }

  plat::MessageWindow lobby;
};

TEST_F(HandButtonsTest, EveryCloseOfAHandMakesTheButtonsWorkAgain) {
  struct Case {
    const char* what;
    std::function<void()> close;
  };
  const auto zeroResults = [this] {
    // One result frame for each of the four seats, since the hand closes on the results of the
    // whole table.
    for (int seat : {kEast, kSouth, kWest, kNorth}) Dispatch(HeaderFrame(9, seat, {0, 1, 0, 0}));
  };
  const Case cases[] = {
      {"a hand without a result", zeroResults},
      {"the hand totals", [] { mj::ShowHandTotals(); }},
      {"a player left",
       [this] {
         mj::ShuffleArmed = -1;
         mj::MessageFrame f = HeaderFrame(21, kWest);
         PutText(f, 16, "west1");
         Dispatch(f);
       }},
      {"the own full record", [this] { Dispatch(PlayerFrame({})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one table, and the previous one ended with the ready request sent. Without
    // this reset the next press would count as a repeat and send nothing.
    mj::AnNiuPressed[2] = 0;
    Header();
    // Gives 102, 104 and 106. Button 2 shows 106 here although FirstStart is 0, where hovering
    // would show 108.
    for (int k = 0; k <= 2; ++k) EXPECT_EQ(PictureOf(form->AnNiu[k]), Gif(102 + 2 * k)) << k;
    const Presses during = PressAll();
    EXPECT_TRUE(during.sent.empty()) << "the presses of a hand being played send nothing";
    EXPECT_FALSE(during.chatLog);
    // The text still standing in the box confirms that the send button did nothing.
    EXPECT_EQ(form->Chat.Text(), "hello");

    c.close();
    EXPECT_EQ(PictureOf(form->AnNiu[0]), Gif(101)) << "the normal pictures again";
    EXPECT_EQ(PictureOf(form->AnNiu[2]), Gif(107));
    const Presses after = PressAll();
    // The order follows PressAll, which presses button 2 before button 0.
    EXPECT_EQ(after.sent, (std::vector<int>{16, 19})) << "the ready request, then the chat line";
    EXPECT_TRUE(after.chatLog);
    EXPECT_TRUE(mj::AnNiuPressed[2]) << "one ready request per hand";
    Press(2);
    EXPECT_TRUE(Sent().empty());
  }
}

TEST_F(HandButtonsTest, DuringAHandEnterStillSendsTheChatLine) {
  Header();
  // The key goes to the focused control, so the chat box needs the focus before Enter (13) is
  // delivered. This path doesn't touch the disabled send button.
  form->SetFocused(&form->Chat);
  form->Chat.SetText("hello");
  form->DeliverKeyDown(13, 0);
  EXPECT_EQ(Sent(), std::vector<int>{19});
}

TEST_F(HandButtonsTest, WhenTheTableMustBeLeftTheStartButtonLeavesItMidHand) {
  Header();
  mj::InGame = -1;
  mj::MessageFrame f = HeaderFrame(16, 15 - kWest);  // west is gone
  f[15] = 1;                                         // a player left
  Dispatch(f);
  ASSERT_EQ(mj::MustLeave, -1);
  // The header disabled this button and no hand has closed since, so a press that gets through the
  // window shows that the frame made it work again. The lobby bound in SetUp is why the table is
  // minimized and the process goes on.
  Press(2);
  EXPECT_EQ(form->WindowState(), plat::kWindowMinimized) << "left the table";
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
