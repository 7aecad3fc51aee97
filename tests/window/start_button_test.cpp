// The function buttons' pictures and the start/continue button: the picture
// table by button, scale, first start and hover, one ready request per hand,
// leaving when the server said so, and the seat shuffle.
#include "window/start_button.h"

#include <gtest/gtest.h>

#include "data/hand_state.h"
#include "data/scheduler_channels.h"
#include "data/seating_state.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "platform/window_messages.h"
#include "support/tile_flow_fixture.h"
#include "window/table_input.h"

namespace {

using namespace testsupport;

class StartButtonTest : public TileFlowFixture {
 protected:
  void OpenButtons(float scale) {
    Open(scale);
    for (int id = 101; id <= 120; ++id) pictures.Add("GIF", std::to_string(id), 60, 30);
    for (int id = 381; id <= 398; ++id) pictures.Add("GIF", std::to_string(id), 47, 23);
    for (int k = 1; k <= 8; ++k) form->AnNiu.Load(k);
    mj::WireFunctionButtons(*form);
  }
  int PictureId(int k) const {
    const plat::PictureRef& p = form->AnNiu[k].Picture();
    return p ? std::stoi(p->Source().substr(4)) : -1;
  }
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
  const Case cases[] = {
      {1.0f, 0, false, 101, 102},     {1.0f, 1, false, 103, 104},     {1.0f, 2, true, 105, 106},
      {1.0f, 2, false, 107, 108},     {1.0f, 5, false, 113, 114},     {1.0f, 8, false, 119, 120},
      {0.78125f, 0, false, 101, 102}, {0.78125f, 1, false, 381, 382}, {0.78125f, 2, true, 383, 384},
      {0.78125f, 2, false, 385, 386}, {0.78125f, 6, false, 393, 394}, {0.78125f, 8, false, 397, 398},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " button " << c.button << " first " << c.beforeFirstHand);
    OpenButtons(c.scale);
    mj::FirstStart = c.beforeFirstHand ? -1 : 0;
    mj::HandNumber = c.beforeFirstHand ? 0 : 1;
    form->AnNiu[c.button].MouseMove(c.button, {});
    EXPECT_EQ(PictureId(c.button), c.hover);
    form->AnNiu[c.button].SetPicture({});
    form->AnNiu[c.button].MouseMove(c.button, {});
    EXPECT_EQ(PictureId(c.button), -1) << "the hover picture loads once per hover";
    mj::RestoreButtonPictures();
    EXPECT_EQ(PictureId(c.button), c.normal);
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
  form->AnNiu[2].Click(2);
  form->AnNiu[2].Click(2);
  EXPECT_EQ(ReadyFrames(), 1);
  EXPECT_EQ(mj::FirstStart, 0);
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
      mj::AnNiuPressed[2] = 0;
      mj::ShufflePending = pending;
      mj::ShuffleAllowed = allowed;
      mj::AnNiu_Click(2);
      const bool started = pending && allowed;
      EXPECT_EQ(bool(mj::ShuffleRunning), started);
      EXPECT_EQ(form->TimerShuffle.Enabled(), started);
      EXPECT_EQ(mj::SeatRecord[0].SeatCode == 0, started);
    }
}

TEST_F(StartButtonTest, WhenTheServerSaidLeaveThePressLeavesInsteadOfSendingReady) {
  for (bool lobbyThere : {true, false}) {
    SCOPED_TRACE(lobbyThere ? "lobby present" : "lobby gone");
    OpenButtons(1.0f);
    mj::LobbyWindowTitle = "Quorrin山庄";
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
      EXPECT_THROW(mj::AnNiu_Click(2), ProcessEnded);
    }
    EXPECT_EQ(ReadyFrames(), 0);
    EXPECT_EQ(mj::NextHandPrepared, 0);
  }
}

}  // namespace
