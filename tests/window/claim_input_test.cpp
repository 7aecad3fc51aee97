// The claim buttons and the choice pictures, pressed through the window's own
// event routing after a real own prompt: which presses count, the requests and
// own voices they queue and play in which order, the countdown they leave, and
// the chi and gang picks.
#include "window/claim_input.h"

#include <string>
#include <vector>

#include "connection/tile_flow_msg.h"
#include "data/claim_state.h"
#include "data/player_info.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/send_queue.h"
#include "data/sound_options.h"
#include "platform/sound.h"
#include "support/tile_flow_fixture.h"
#include "support/voices.h"

namespace {

using namespace testsupport;

// Voices and requests in the order they happen: a voice is logged with the
// frames queued before it.
class LoggingSound : public plat::SoundDevice {
 public:
  // The name is the two characters before the four of ".wav", so a path ending in "0283.wav" logs
  // as "voice 83". The path must have at least six characters, or substr throws.
  void Play(const std::string& path, bool) override {
    const std::string name = path.substr(path.size() - 6, 2);
    log.push_back({"voice " + name, QueuedFrames()});
  }
  void Stop() override {}
  void SetVolume(int) override {}
  static int QueuedFrames() {
    // Adding kRingSize before the modulo keeps the distance positive once the write position has
    // wrapped. With the writer one frame past the start and the reader two frames before the end,
    // it gives 3. Equal positions count as an empty queue.
    return static_cast<int>((mj::SendWritePos - mj::SendReadPos + mj::kRingSize) % mj::kRingSize) / mj::kFrameSize;
  }
  std::vector<std::pair<std::string, int>> log;
};

// Opens a table with the claim buttons wired, gives prompts and presses, and reads back what
// happened as one list of voices and requests.
class ClaimInputTest : public TileFlowFixture {
 protected:
  void OpenTable() {
    Open();
    // The five buttons stand side by side at x = 358, 408, 458, 508 and 558 without overlap, so a
    // press on a centre reaches exactly one of them. From 0 to 4 they are chi, peng, gang, hu and
    // pass.
    for (int i = 0; i <= 4; ++i) form->Operation[i].Move(358 + 50 * i, 461, 50, 71);
    mj::WireClaimInput(*form);
    // The location strip lies below the hand once the layout has placed it.
    form->imgLocation.Move(632, 654);
    form->Show();
    // Replaces the fixture's own sound device, so that each voice is logged together with the
    // state of the send queue.
    plat::InstallSoundDevice(&voices);
    SetUpVoices(0, "10", 0, 0);
    mj::ServerLinkUp = -1;
    mj::ReplyLimit = 9;
  }
  void TearDown() override {
    // voices is a member of this fixture, so the device in use is switched back before the base
    // class tears down and the member is destroyed.
    plat::InstallSoundDevice(&sound);
    TileFlowFixture::TearDown();
  }
  // The server's own prompt offering the bits, with 9 seconds to reply.
  void Prompt(int bits) {
    // Clears what an earlier prompt left in the message. The bits offered are 1 pass, 4 chi, 8
    // peng, 16 exposed gang, 32 concealed gang, 64 added gang and 128 hu, and they are added up: 8
    // | 1 offers peng and pass.
    mj::Msg.Fill(0);
    mj::Msg[100] = 9;
    mj::info.code = 6;
    mj::info.seatBit = kEast;
    mj::info.value[0] = bits;
    mj::HandlePrompt(mj::info);
  }
  // The press goes to the form at the centre of the image and not to a handler, so a button that
  // is hidden or disabled is tested as the player meets it.
  void Press(const plat::Image& img) {
    const double x = img.Left() + img.Width() / 2, y = img.Top() + img.Height() / 2;
    form->DeliverMouse(plat::Form::MouseEvent::Down, plat::kLeftButton, 0, x, y);
    form->DeliverMouse(plat::Form::MouseEvent::Up, plat::kLeftButton, 0, x, y);
  }
  void Discarded(int tile) {
    mj::LastTile = tile;
    mj::LastTileImage = 100;
    mj::DiscarderSeat = 3;
  }
  // "voice NN" and "op N" / "discard" in the order they happened.
  std::vector<std::string> Happened() {
    // Empties the send queue first and then weaves the voices in. Both the queue and the log are
    // empty afterwards, so the next call reports just what happened since this one.
    std::vector<std::string> frames;
    mj::MessageFrame f;
    while (mj::TakeQueuedFrame(f)) frames.push_back(f[3] == 2 ? "discard" : "op " + std::to_string(f[8] << 8 | f[9]));
    std::vector<std::string> out;
    std::size_t next = 0;
    // before tells how many frames were queued when the voice started, so that many go ahead of
    // it. A peng logs its voice with 0 and gives "voice 02", "op 8"; a hu logs its voice with 1
    // and gives "op 128", "voice 09".
    for (const auto& [voice, before] : voices.log) {
      while (next < static_cast<std::size_t>(before) && next < frames.size()) out.push_back(frames[next++]);
      out.push_back(voice);
    }
    while (next < frames.size()) out.push_back(frames[next++]);
    voices.log.clear();
    return out;
  }
  LoggingSound voices;
};

using Log = std::vector<std::string>;

TEST_F(ClaimInputTest, APressCountsOnlyOnAnOfferedButtonWhileTheLinkIsUpAndNoReplyWasHandled) {
  struct Case {
    const char* what;
    int button, bits;
    std::vector<int> hand;
    int replyState;  // after the prompt; 0 as the prompt leaves it
    bool linkUp;
    Log log;
  };
  // One hand serves all the claims: three 5条 allow a peng or a gang on a discarded 5条, and 3万 4万
  // take a 5万 in just one way, so no choice pictures come between press and request.
  const std::vector<int> thirteen = {Tong(1), Tong(2), Tong(3), Wan(3),  Wan(4),  Tiao(5), Tiao(5),
                                     Tiao(5), Tiao(6), Tiao(6), Wind(1), Wind(1), Wind(2)};
  std::vector<int> fourteen = thirteen;
  fourteen.push_back(Wind(2));
  const Case cases[] = {
      {"peng: the voice, then the request", 1, 8 | 1, thirteen, 0, true, {"voice 02", "op 8"}},
      {"hu: the request, then the voice", 3, 128 | 1, fourteen, 0, true, {"op 128", "voice 09"}},
      {"chi with one option", 0, 4 | 1, thirteen, 0, true, {"voice 01", "op 4"}},
      {"gang with one option: no voice", 2, 16 | 1, thirteen, 0, true, {"op 16"}},
      {"pass", 4, 8 | 1, thirteen, 0, true, {"op 1"}},
      {"a button not offered", 1, 4 | 1, thirteen, 0, true, {}},
      {"the link down", 1, 8 | 1, thirteen, 0, false, {}},
      {"a reply handled already", 1, 8 | 1, thirteen, 1, true, {}},
      {"a claim being handled", 1, 8 | 1, thirteen, 2, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    for (std::size_t k = 0; k < c.hand.size(); ++k) {
      mj::SeatRecord[0].Slot[4 + static_cast<int>(k)] = {mj::kSlotConcealed, c.hand[k], static_cast<int>(k)};
      // The hand row starts at y = 600, below the buttons, which end at 461 + 71 = 532, so no tile
      // can catch a press meant for a button.
      Img(static_cast<int>(k)).Move(4 + 48 * (4 + static_cast<double>(k)), 600, 48, 78);
    }
    mj::SeatRecord[0].ConcealedCount = static_cast<int>(c.hand.size());
    Discarded(c.button == 0 ? Wan(5) : Tiao(5));
    Prompt(c.bits);
    // Set after the prompt, because the prompt puts ReplyState back to 0 and would wipe out the
    // case.
    mj::ReplyState = c.replyState;
    mj::ServerLinkUp = c.linkUp ? -1 : 0;
    Press(form->Operation[c.button]);
    EXPECT_EQ(Happened(), c.log);
    // A refused press ends here; the checks below describe the state after an accepted one.
    if (c.log.empty()) continue;
    EXPECT_EQ(mj::ReplyState, 1);
    for (int i = 0; i <= 4; ++i) {
      EXPECT_FALSE(form->Operation[i].Enabled()) << i;
      EXPECT_EQ(mj::OperationState[i], 0) << i;
    }
    // A second press, on any button, does nothing.
    for (int i = 0; i <= 4; ++i) {
      // The buttons are shown and enabled again by hand, so that it is the claim state which has
      // to refuse the second press and not a hidden button.
      form->Operation[i].SetVisible(true);
      form->Operation[i].SetEnabled(true);
      Press(form->Operation[i]);
    }
    EXPECT_EQ(Happened(), Log{});
  }
}

// A pass on another seat's discard ends the player's part, so the clock stops. In the own turn a
// discard is still due, so clock and turn flag must stay on, or the player could wait without
// limit.
TEST_F(ClaimInputTest, APassStopsTheClockOnAnotherSeatsDiscardAndLeavesTheOwnTurnToTheDiscard) {
  for (bool ownTurn : {false, true}) {
    SCOPED_TRACE(ownTurn ? "own turn" : "another seat's discard");
    OpenTable();
    if (ownTurn)
      GiveOwnHand({Tong(1), Tong(1), Tong(1), Tong(1), Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8),
                   Wan(9), Wind(1)});
    else
      GiveOwnHand(
          {Tong(1), Tong(1), Tong(2), Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Wind(1)});
    Discarded(Tong(1));
    // The own hand has four 1筒 for a concealed gang, bit 32. The other has a pair of them for a
    // peng on the discarded 1筒, bit 8.
    Prompt(ownTurn ? (32 | 1) : (8 | 1));
    Press(form->Operation[4]);
    EXPECT_EQ(Happened(), Log{"op 1"});
    EXPECT_EQ(mj::ReplyCountdownOn, ownTurn ? -1 : 0);
    EXPECT_EQ(form->Time_Img.Visible(), ownTurn);
    EXPECT_EQ(mj::MyTurn, ownTurn ? -1 : 0);
    if (!ownTurn) continue;
    // Image 13 is the fourteenth tile of the own hand. A discard with the prompt still unanswered
    // queues a pass first, so the missing "op 1" shows that the earlier pass was remembered.
    Press(Img(13));  // the discard after the pass sends no second pass
    EXPECT_EQ(Happened(), Log{"discard"});
  }
}

// With two gangs to choose from, the gang button sends nothing and shows one picture per option.
// The voice and the request follow when a picture is pressed.
TEST_F(ClaimInputTest, APickSendsTheOptionItShowsAndStopsTheClock) {
  struct Case {
    const char* what;
    int bits;
    std::vector<int> hand;
    bool peng;    // an own peng of 红中 in slots 1..3
    int picture;  // Gang picture pressed
    Log log;
  };
  // Sorted hands; the exposed gang claims the discarded 5条.
  const Case cases[] = {
      {"exposed of two",
       16 | 32 | 1,
       {Wan(2), Wan(2), Wan(2), Wan(2), Tiao(5), Tiao(5), Tiao(5)},
       false,
       0,
       {"voice 03", "op 16"}},
      {"concealed of two",
       16 | 32 | 1,
       {Wan(2), Wan(2), Wan(2), Wan(2), Tiao(5), Tiao(5), Tiao(5)},
       false,
       1,
       {"voice 06", "op 32"}},
      {"added of two", 32 | 64 | 1, {Wan(2), Wan(2), Wan(2), Wan(2), Wind(5)}, true, 0, {"voice 03", "op 64"}},
      {"concealed with the added bit: 03 replaced by 06",
       32 | 64 | 1,
       {Wan(2), Wan(2), Wan(2), Wan(2), Wind(5)},
       true,
       1,
       {"voice 03", "voice 06", "op 32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    mj::SeatRec& own = mj::SeatRecord[0];
    if (c.peng) {
      for (int j = 1; j <= 3; ++j) own.Slot[j] = {mj::kSlotPeng, Wind(5), 110 + j};
      // With a meld in slots 1 to 3 the concealed tiles start at slot 7 instead of 4, and the
      // options have to be found from there.
      own.MeldEnd = 6;
      own.FirstConcealed = 7;
    }
    std::vector<int> hand = c.hand;
    // Sets up the own seat without tiles. They are then placed from FirstConcealed on, which
    // depends on whether there is a meld.
    GiveOwnHand({});
    for (std::size_t k = 0; k < hand.size(); ++k)
      own.Slot[own.FirstConcealed + static_cast<int>(k)] = {mj::kSlotConcealed, hand[k], static_cast<int>(k)};
    own.ConcealedCount = static_cast<int>(hand.size());
    Discarded(Tiao(5));
    Prompt(c.bits);
    Press(form->Operation[2]);
    EXPECT_EQ(Happened(), Log{}) << "two options: nothing sent yet";
    // The second picture must be there before it can be pressed, so the test stops here if it is
    // missing.
    ASSERT_TRUE(form->Gang[1].Visible());
    // The choice runs on its own shorter clock of 4 instead of the 9 seconds of the prompt.
    EXPECT_EQ(mj::Countdown, 4);
    Press(form->Gang[c.picture]);
    EXPECT_EQ(Happened(), c.log);
    for (int k = 0; k <= 4; ++k) EXPECT_FALSE(form->Gang[k].Visible());
    EXPECT_EQ(mj::ReplyCountdownOn, 0) << "no timeout on top of the request";
    EXPECT_FALSE(form->Time_Img.Visible());
    // The picked option is moved to entry 0, where the request's answer will look for it. With
    // picture 1 this shows that the first option was replaced.
    EXPECT_EQ(mj::GangChoiceSlots[0], mj::GangChoiceSlots[c.picture]);
  }
}

// 3万 4万 6万 7万 take a 5万 in three ways: 3-4, 4-6 and 6-7. Each option has two pictures, so pictures
// 2 and 3 both stand for 4-6, which lies in slots 5 and 6.
TEST_F(ClaimInputTest, EitherPictureOfAChiOptionSendsItsTwoSlots) {
  for (int picture : {2, 3}) {
    SCOPED_TRACE(picture);
    OpenTable();
    GiveOwnHand({Wan(3), Wan(4), Wan(6), Wan(7), Tiao(1)});
    Discarded(Wan(5));
    Prompt(4 | 1);
    Press(form->Operation[0]);
    // Unlike a gang, a chi plays its voice with the button already. The request has to wait for
    // the pick.
    EXPECT_EQ(Happened(), Log{"voice 01"});
    // Picture 5 is the last one of the third option, so seeing it means that all three are on
    // show.
    ASSERT_TRUE(form->Chi[5].Visible());
    Press(form->Chi[picture]);
    EXPECT_EQ(Happened(), Log{"op 4"});
    EXPECT_EQ(mj::ChiChoiceSlots[0], 5);  // 4万 and 6万
    EXPECT_EQ(mj::ChiChoiceSlots[1], 6);
    for (int i = 0; i <= 5; ++i) EXPECT_FALSE(form->Chi[i].Visible());
    EXPECT_EQ(mj::ReplyCountdownOn, 0) << "no timeout on top of the request";
  }
}

TEST_F(ClaimInputTest, ANewPromptTakesTheLastPromptsChoicesAway) {
  OpenTable();
  GiveOwnHand({Wan(2), Wan(2), Wan(2), Wan(2), Tong(3), Tong(3), Tong(3), Tong(3), Tiao(1), Tiao(2), Tiao(3), Wind(1),
               Wind(1), Wind(2)});
  Prompt(32 | 1);
  Press(form->Operation[2]);
  ASSERT_TRUE(form->Gang[1].Visible());
  const plat::Image& stale = form->Gang[0];
  // The place is noted while the picture is still up, because the press further down has to hit
  // the same spot after it has gone.
  const double x = stale.Left() + 5, y = stale.Top() + 5;
  // This prompt offers a pass and nothing else, so a choice left over from the one before could
  // send a gang that is no longer on offer.
  Prompt(1);
  for (int k = 0; k <= 4; ++k) {
    EXPECT_FALSE(form->Gang[k].Visible()) << k;
    EXPECT_FALSE(form->Gang[k].Enabled()) << k;
  }
  form->DeliverMouse(plat::Form::MouseEvent::Down, plat::kLeftButton, 0, x, y);
  form->DeliverMouse(plat::Form::MouseEvent::Up, plat::kLeftButton, 0, x, y);
  EXPECT_EQ(Happened(), Log{});
}

}  // namespace
