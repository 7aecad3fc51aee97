// Typing and sending chat, the banned-word filter, the chat log window and the
// quick-phrase panel, on the test backends with virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/hand_state.h"
#include "data/startup_state.h"
#include "support/chat_fixture.h"
#include "window/filt_chat.h"

namespace {

using testsupport::ChatFixture;

// The frame bytes 0..15 of a chat frame from seat 4 with the given values,
// then the GBK bytes of the text; everything else zero.
std::vector<uint8_t> ChatFrameStart(int kind, int v2, int v3, const std::vector<uint8_t>& text) {
  // Text begins at byte 16 and is given as GBK bytes, not as a string, so the expected frame does
  // not depend on the encoder under test.
  std::vector<uint8_t> f(16 + text.size(), 0);
  f[3] = 19;
  f[6] = 4;
  f[9] = static_cast<uint8_t>(kind);
  f[13] = static_cast<uint8_t>(v2);
  f[15] = static_cast<uint8_t>(v3);
  for (std::size_t i = 0; i < text.size(); ++i) f[16 + i] = text[i];
  return f;
}

// Bytes after the text must be zero up to 258. The check stops there because bytes 259 and 260
// carry the server token, which the typed line test checks for itself.
void ExpectFrame(const mj::MessageFrame& got, const std::vector<uint8_t>& start) {
  for (std::size_t i = 0; i < start.size(); ++i) EXPECT_EQ(got[static_cast<long long>(i)], start[i]) << "byte " << i;
  for (int i = static_cast<int>(start.size()); i < 259; ++i) EXPECT_EQ(got[i], 0) << "byte " << i;
}

// The words are taken out one after another, each in a single pass. In fufuckck the inner fuck
// goes, and the fu and ck left behind join into a new one that stays. A long word has to come
// before a shorter one it contains, or its tail would be left in the text.
TEST(FilterBannedWords, RemovesEachWordInTurnComparingExactly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"你好", "你好"},
      {"婊子养的东西", "东西"},  // the long word whole, not leaving "养的"
      {"婊子", ""},
      {"他妈的她妈的它妈的", ""},
      {"shit happens", " happens"},
      {"SHIT and Fuck", "SHIT and Fuck"},  // case matters
      {"fufuckck", "fuck"},                // one pass per word: what a removal joins stays
      {"色情黄色淫法轮功", ""},
      {"柯罗明来了", "来了"},
  };
  for (const Case& c : cases) EXPECT_EQ(mj::FilterBannedWords(c.in), c.out) << c.in;
}

TEST_F(ChatFixture, TypedLineGoesOutWithTagAndNicknameAsGoldenBytes) {
  mj::ServerToken[0] = 0x12;
  mj::ServerToken[1] = 0x34;
  form->Chat.SetText("hi");
  PressEnter();
  const auto frames = Queued();
  ASSERT_EQ(frames.size(), 1u);
  // In GBK the bytes read [VIP], then 张三 (d5 c5 c8 fd), 说道 (cb b5 b5 c0), the wide colon a3 ba, a
  // space and hi. A typed line has 0 in all three value bytes.
  ExpectFrame(frames[0], ChatFrameStart(0, 0, 0,
                                        {0x5b, 0x56, 0x49, 0x50, 0x5d, 0xd5, 0xc5, 0xc8, 0xfd, 0xcb, 0xb5, 0xb5, 0xc0,
                                         0xa3, 0xba, 0x20, 0x68, 0x69}));
  EXPECT_EQ(frames[0][259], 0x12);
  EXPECT_EQ(frames[0][260], 0x34);
  EXPECT_EQ(form->Chat.Text(), "");
  EXPECT_EQ(mj::ChatText, "");
}

// The pause runs from the Enter that started it. The refused line at 500 does not start it again,
// since the box is ready at 800 and not at 1300.
TEST_F(ChatFixture, RateLimitAllowsOneTypedLineEvery800Ms) {
  // t = 0: Enter on an empty box sends nothing but starts the pause.
  PressEnter();
  EXPECT_EQ(mj::ChatReady, 0);
  EXPECT_TRUE(form->TimerChat.Enabled());
  EXPECT_TRUE(Queued().empty());
  // t = 500: too fast; the text is dropped with a notice in the log.
  loop.Advance(500);
  form->Chat.SetText("first");
  PressEnter();
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(form->Chat.Text(), "");
  ASSERT_EQ(mj::Talk().Text1.ListCount(), 1);
  EXPECT_EQ(mj::Talk().Text1.List(0), "（发送消息太快！）");
  // t = 799: still in the pause; an empty box changes nothing.
  loop.Advance(299);
  PressEnter();
  // The count is still one: Enter on an empty box during the pause adds no second notice.
  EXPECT_EQ(mj::Talk().Text1.ListCount(), 1);
  EXPECT_EQ(mj::ChatReady, 0);
  // t = 800: the timer ends the pause and stops itself.
  loop.Advance(1);
  EXPECT_EQ(mj::ChatReady, -1);
  EXPECT_FALSE(form->TimerChat.Enabled());
  form->Chat.SetText("second");
  PressEnter();
  // t = 1800: a line a second later goes out too.
  loop.Advance(1000);
  form->Chat.SetText("third");
  PressEnter();
  const auto frames = Queued();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(FrameText(frames[0]), "[VIP]张三说道： second");
  EXPECT_EQ(FrameText(frames[1]), "[VIP]张三说道： third");
}

// A code counts only if it is the whole line: another capital, a trailing space or a missing last
// letter makes it ordinary chat. When it matches, a fixed phrase goes out in its place and the
// code itself is never sent.
TEST_F(ChatFixture, HiddenCodesMatchOnlyExactly) {
  struct Case {
    const char* typed;
    const char* sent;
    int fastMode;  // after the line, starting from 7 (no change)
  } cases[] = {
      {"kelomivbad", "[VIP]张三说道： 大家好！", -1},  {"dabvimolek", "[VIP]张三说道： 玩的真爽！", 0},
      {"Kelomivbad", "[VIP]张三说道： Kelomivbad", 7}, {"kelomivbad ", "[VIP]张三说道： kelomivbad ", 7},
      {"dabvimole", "[VIP]张三说道： dabvimole", 7},
  };
  for (const Case& c : cases) {
    // Neither code sets 7 or a limit of 5, so finding them unchanged proves that the line was not
    // taken for a code.
    mj::FastMode = 7;
    mj::ReplyLimit = 5;
    form->Chat.SetText(c.typed);
    PressEnter();
    const auto frames = Queued();
    // One frame per round relies on Queued emptying the queue as it reads it.
    ASSERT_EQ(frames.size(), 1u) << c.typed;
    EXPECT_EQ(FrameText(frames[0]), c.sent);
    EXPECT_EQ(mj::FastMode, c.fastMode) << c.typed;
    // Switching on gives a ReplyLimit of 0 or 1, and both are accepted; switching off gives
    // exactly 9.
    if (c.fastMode == -1)
      EXPECT_TRUE(mj::ReplyLimit == 0 || mj::ReplyLimit == 1) << mj::ReplyLimit;
    else if (c.fastMode == 0)
      EXPECT_EQ(mj::ReplyLimit, 9);
    else
      EXPECT_EQ(mj::ReplyLimit, 5);
    // Waits out the full pause, or the next typed line would be refused as too fast.
    loop.Advance(800);
  }
}

// In watch mode Enter leaves the text in the box and does not start the pause. The key is passed
// by reference, so the second half also checks that an ordinary key comes back unchanged and is
// still typed.
TEST_F(ChatFixture, EnterInWatchModeDoesNothingAndOtherKeysOnlyType) {
  mj::WatchMode = -1;
  form->Chat.SetText("hello");
  PressEnter();
  EXPECT_EQ(form->Chat.Text(), "hello");
  EXPECT_EQ(mj::ChatReady, -1);
  mj::WatchMode = 0;
  int key = 'a';
  form->Chat.KeyPress(0, key);
  EXPECT_EQ(key, 'a');
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(mj::ChatReady, -1);
}

// The limit is tested on both sides: 101 lines are cleared, exactly 100 stay. Any key in the chat
// box can do it, not just Enter.
TEST_F(ChatFixture, LogOfMoreThan100LinesIsClearedByTheNextKey) {
  for (int i = 0; i < 101; ++i) mj::Talk().Text1.AddItem("line");
  int key = 'a';
  form->Chat.KeyPress(0, key);
  EXPECT_EQ(mj::Talk().Text1.ListCount(), 0);
  for (int i = 0; i < 100; ++i) mj::Talk().Text1.AddItem("line");
  form->Chat.KeyPress(0, key);
  EXPECT_EQ(mj::Talk().Text1.ListCount(), 100);
}

TEST_F(ChatFixture, SendButtonHasNoPauseNoCodesAndCutsTo100Characters) {
  form->AnNiu[0].Click(0);  // empty box
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(mj::ChatText, "");
  PressEnter();  // the box's pause does not hold the button back
  // Neither hidden code switches the fast mode from the button (7 is a value
  // that neither code sets): both go out as typed.
  mj::FastMode = 7;
  mj::ReplyLimit = 5;
  form->Chat.SetText("kelomivbad");
  form->AnNiu[0].Click(0);
  form->Chat.SetText("dabvimolek");
  form->AnNiu[0].Click(0);
  form->Chat.SetText(std::string(120, 'x'));
  form->AnNiu[0].Click(0);
  const auto frames = Queued();
  // All three went out with no time passing between them and with the box's pause running, so the
  // button neither waits for the pause nor has one of its own.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(FrameText(frames[0]), "[VIP]张三说道： kelomivbad");
  EXPECT_EQ(FrameText(frames[1]), "[VIP]张三说道： dabvimolek");
  EXPECT_EQ(mj::FastMode, 7);
  EXPECT_EQ(mj::ReplyLimit, 5);
  // Prefix of 11 characters, then 89 of the text.
  EXPECT_EQ(FrameText(frames[2]), "[VIP]张三说道： " + std::string(89, 'x'));
  EXPECT_EQ(form->Chat.Text(), "");
  EXPECT_EQ(mj::ChatReady, 0);  // still the pause of the Enter above
}

// Key 18 is Alt, 67 is C and 88 is X. What counts is that the last two keys pressed are Alt and C,
// in either order: C then Alt hides the log too, while an X between them does not.
TEST_F(ChatFixture, ChatLogHidesOnAltThenCOnly) {
  struct Case {
    std::vector<int> keys;
    bool hidden;
  } cases[] = {
      {{18, 67}, true}, {{67, 18}, true}, {{18, 88, 67}, false}, {{18, 18, 67}, true}, {{67, 67}, false},
  };
  for (const Case& c : cases) {
    mj::TalkForm& talk = mj::Talk();
    talk.Show();
    // The key memory lives outside the window, so it is cleared for each case; otherwise the last
    // key of one case could complete the pair in the next.
    mj::ChatLogKeys = {};
    for (int k : c.keys) talk.DeliverKeyDown(k, 0);
    EXPECT_EQ(!talk.Visible(), c.hidden) << c.keys.size();
    talk.Hide();
  }
}

TEST_F(ChatFixture, ChatLogLabelTogglesTheLogOverTheTable) {
  // The table is moved away from the origin so that a position which left out the form's own
  // offset would fail.
  form->Move(1500, 300);
  form->Lbchat.Click(0);
  mj::TalkForm& talk = mj::Talk();
  EXPECT_TRUE(talk.Visible());
  EXPECT_TRUE(talk.StayOnTop());
  EXPECT_EQ(talk.Opacity(), 200);
  EXPECT_DOUBLE_EQ(talk.Left(), form->Pic1.Left() + 1500 + 0.3 * form->Pic1.Width());
  EXPECT_DOUBLE_EQ(talk.Top(), form->Pic1.Top() + 300 + 0.66 * form->Pic1.Height());
  form->Lbchat.Click(0);
  EXPECT_FALSE(talk.Visible());
  mj::ScaleY = 0.78125f;
  form->Lbchat.Click(0);
  // The position is worked out again at each opening. At the smaller scale the fractions change
  // from 0.3 and 0.66 to 0.22 and 0.6, and they are taken of the form's size instead of the
  // picture's.
  EXPECT_DOUBLE_EQ(talk.Left(), form->Pic1.Left() + 1500 + 0.22 * form->Width());
  EXPECT_DOUBLE_EQ(talk.Top(), form->Pic1.Top() + 300 + 0.6 * form->Height());
  talk.Label1.Click(0);
  EXPECT_FALSE(talk.Visible());
}

// Only the leading number is read, so 3abc is 3 and abc is 0. Halves go to even, 2.5 to 2, and the
// result is held between 0 and 1000. The sixteen F digits must give 1000: read as a signed value
// they would be -1 and end as 0.
TEST(PhraseCount, ReadsTheLeadingNumberRoundedAndBounded) {
  struct Case {
    const char* num;
    int count;
  } cases[] = {{"3", 3},
               {" 12 ", 12},
               {"abc", 0},
               {"", 0},
               {"2.6", 3},
               {"2.5", 2},
               {"3abc", 3},
               {"-4", 0},
               {"1000", 1000},
               {"1001", 1000},
               {"1e300", 1000},
               {"99999999999999999999", 1000},
               {"&H10", 16},
               {"&H1FFFFFFFF", 1000},
               {"&HFFFFFFFFFFFFFFFF", 1000}};
  for (const Case& c : cases) EXPECT_EQ(mj::PhraseCount(c.num), c.count) << c.num;
}

TEST_F(ChatFixture, PanelListsComeFromChatIniWithGapsAsEmptyLines) {
  // Key 3 is absent, so the third line is empty, and key 4 lies beyond num and is not read. In the
  // second list 2.6 rounds to 3, which takes in all three phrases.
  WriteChatIni("[Phrase1]\nnum=3\n1=你好\n2=快点吧\n4=不会用到\n[Phrase2]\nnum=2.6\n1=a\n2=b\n3=c\n");
  mj::HuifuForm& panel = mj::huifu();
  EXPECT_EQ(panel.List1.Items(), (std::vector<std::string>{"你好", "快点吧", ""}));
  EXPECT_EQ(panel.List2.Items(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(panel.Opacity(), 200);
}

TEST_F(ChatFixture, MissingChatIniLeavesBothListsEmptyAndTheButtonsStillOpen) {
  form->imgword1.Click(0);
  EXPECT_TRUE(mj::huifu().Visible());
  EXPECT_EQ(mj::huifu().List1.ListCount(), 0);
  EXPECT_EQ(mj::huifu().List2.ListCount(), 0);
  // The handler is called directly because an empty list has no row to click.
  mj::huifu().List1_DblClick();  // nothing to send
  EXPECT_TRUE(Queued().empty());
}

TEST_F(ChatFixture, ADoubleClickWithNoPhraseSelectedSendsNothing) {
  WriteChatIni("[Phrase1]\nnum=2\n1=你好\n2=hi\n[Phrase2]\nnum=1\n1=ok\n");
  for (int list : {1, 2}) {
    SCOPED_TRACE("list " + std::to_string(list));
    (list == 1 ? form->imgword1 : form->imgword2).Click(0);
    mj::HuifuForm& panel = mj::huifu();
    plat::ListBox& phrases = list == 1 ? panel.List1 : panel.List2;
    // Makes sure there are phrases, so that sending nothing can only come from the missing
    // selection.
    ASSERT_GT(phrases.ListCount(), 0);
    phrases.SetListIndex(-1);
    phrases.DblClick(0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(panel.Visible()) << "the panel stays open";
    panel.Hide();
  }
}

// Without the bound the panel would try to add two billion lines. With it there are 1000, of which
// only the first has a text in the file.
TEST_F(ChatFixture, HugeCountIsReadAsAThousand) {
  WriteChatIni("[Phrase1]\nnum=2000000000\n1=x\n");
  EXPECT_EQ(mj::huifu().List1.ListCount(), 1000);
  EXPECT_EQ(mj::huifu().List1.List(0), "x");
}

// The button of the list on show closes the panel, while the other button swaps the lists and
// leaves it open. Traced through the steps, 1, 1, 1 opens, closes and opens; 2 then swaps, 2
// closes, 2 opens and 1 swaps back.
TEST_F(ChatFixture, PhraseButtonsOpenSwitchAndClose) {
  struct Step {
    int button;  // 1 or 2
    bool shown;
    bool list1;
  } steps[] = {{1, true, true},   {1, false, true}, {1, true, true}, {2, true, false},
               {2, false, false}, {2, true, false}, {1, true, true}};
  form->Move(900, 600);
  mj::Lbchat_Click();  // the chat log is open: a phrase button hides it
  for (const Step& s : steps) {
    (s.button == 1 ? form->imgword1 : form->imgword2).Click(0);
    mj::HuifuForm& panel = mj::huifu();
    EXPECT_EQ(panel.Visible(), s.shown);
    // While the panel is hidden the state of its lists does not matter, so list1 is not looked at
    // in those steps.
    if (s.shown) {
      EXPECT_EQ(panel.List1.Visible(), s.list1);
      EXPECT_EQ(panel.List2.Visible(), !s.list1);
    }
  }
  EXPECT_FALSE(mj::Talk().Visible());
  EXPECT_TRUE(mj::huifu().StayOnTop());
  EXPECT_DOUBLE_EQ(mj::huifu().Left(), form->Pic1.Left() + 900 + 0.3 * form->Pic1.Width());
  EXPECT_DOUBLE_EQ(mj::huifu().Top(), form->Pic1.Top() + 600 + 0.66 * form->Pic1.Height());
}

TEST_F(ChatFixture, PhrasesGoOutAtOnceAsGoldenFramesAndDropTheTypedText) {
  WriteChatIni("[Phrase1]\nnum=2\n1=你好\n2=hi\n[Phrase2]\nnum=1\n1=ok\n");
  // A typed line just went out: the phrases are not held back by its pause.
  form->Chat.SetText("x");
  PressEnter();
  loop.Advance(100);
  form->imgword1.Click(0);
  // Sending a phrase empties the chat box, so a line half typed is lost and does not go out with
  // the phrase.
  form->Chat.SetText("typed, then dropped");
  mj::HuifuForm& panel = mj::huifu();
  panel.List1.SetListIndex(1);
  panel.List1.DblClick(0);
  EXPECT_FALSE(panel.Visible());
  EXPECT_EQ(form->Chat.Text(), "");
  form->imgword2.Click(0);
  panel.List2.SetListIndex(0);
  panel.List2.DblClick(0);
  const auto frames = Queued();
  // The first frame is the typed x; the phrases follow in the order they were double-clicked.
  ASSERT_EQ(frames.size(), 3u);
  // 张三说道： hi / 张三说道： ok, without the tag.
  const std::vector<uint8_t> said = {0xd5, 0xc5, 0xc8, 0xfd, 0xcb, 0xb5, 0xb5, 0xc0, 0xa3, 0xba, 0x20};
  std::vector<uint8_t> hi = said, ok = said;
  hi.insert(hi.end(), {'h', 'i'});
  ok.insert(ok.end(), {'o', 'k'});
  // The two lists fill the value bytes differently: the second phrase of the first list sends 2,
  // 0, 2 and the first phrase of the second list 1, 97, 0.
  ExpectFrame(frames[1], ChatFrameStart(2, 0, 2, hi));
  ExpectFrame(frames[2], ChatFrameStart(1, 97, 0, ok));
  // Neither phrase touched the box's pause.
  EXPECT_EQ(mj::ChatReady, 0);
  // 100 + 700 is exactly the 800 of the pause that began with the typed line, so the two phrases
  // neither ended it early nor started it again.
  loop.Advance(700);
  EXPECT_EQ(mj::ChatReady, -1);
}

}  // namespace

namespace {

TEST_F(ChatFixture, ShippedChatIniFillsBothLists) {
  // The copy has to be in the program's folder before the panel is asked for, since its lists are
  // filled from that file.
  std::filesystem::copy_file(MJ_SHIPPED_CHAT_INI, appDir / "chat.ini");
  mj::HuifuForm& panel = mj::huifu();
  // Stops here if the file gave no phrases, as the loop below would pass on empty lists and
  // List(0) would have nothing to return.
  ASSERT_GE(panel.List1.ListCount(), 3);
  ASSERT_GE(panel.List2.ListCount(), 3);
  for (const plat::ListBox* list : {&panel.List1, &panel.List2})
    for (const std::string& phrase : list->Items()) {
      EXPECT_FALSE(phrase.empty());
      EXPECT_EQ(phrase.find('?'), std::string::npos) << phrase;  // decoded from GBK
    }
  EXPECT_EQ(panel.List1.List(0), "大家好，很高兴见到各位！");
}

}  // namespace
