// Received chat frames through the frame receiver: what reaches the chat log,
// the two-line ticker and the speech balloons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/frame_codec.h"
#include "data/prop_state.h"
#include "platform/text.h"
#include "settlement/prop_plugin.h"
#include "support/chat_fixture.h"
#include "support/scripted_prop_component.h"
#include "window/talk_form.h"

namespace {

// Receive writes these fields to bytes 6, 9, 11, 13 and 15, the text from byte 16 and the marker
// to bytes 236 to 239. In the cases below, kind 0 is typed text, kind 1 shows the phrase from the
// text in the balloon, and kind 2 looks it up by the number in v3.
struct ChatFrame {
  int sender = 2;  // seat code
  int kind = 0;
  // Zero addresses nobody. Seat codes are single bits (1, 2, 4, 8), so 3, 16 and 255 name no seat
  // and the line is shown without an addressee.
  int addressee = 0;
  int v2 = 0;
  int v3 = 0;
  std::string text;
  uint32_t marker = 0;
};

class ReceivedChatTest : public testsupport::ChatFixture {
 protected:
  void Receive(const ChatFrame& c) {
    mj::MessageFrame f;
    f[3] = 19;
    f[6] = static_cast<uint8_t>(c.sender);
    f[9] = static_cast<uint8_t>(c.kind);
    f[11] = static_cast<uint8_t>(c.addressee);
    f[13] = static_cast<uint8_t>(c.v2);
    f[15] = static_cast<uint8_t>(c.v3);
    const std::vector<uint8_t> gbk = plat::Utf8ToGbk(c.text);
    // The limit of 200 bytes keeps the text within bytes 16 to 215, clear of the marker at 236.
    for (std::size_t i = 0; i < gbk.size() && i < 200; ++i) f[16 + static_cast<long long>(i)] = gbk[i];
    // The marker goes high byte first: 260 is written as 0, 0, 1, 4.
    for (int k = 0; k < 4; ++k) f[236 + k] = static_cast<uint8_t>(c.marker >> (24 - 8 * k));
    const int32_t at = mj::ReceiveWritePos;
    // The frame passes through the receive ring as socket data would. Each index wraps separately,
    // so a frame may cross the ring's end, and the write position moves on once all bytes are in
    // place.
    for (int i = 0; i < mj::kFrameSize; ++i) mj::ReceiveRing[(at + i) % mj::kRingSize] = f[i];
    mj::ReceiveWritePos = (at + mj::kFrameSize) % mj::kRingSize;
    ASSERT_TRUE(mj::ReceiveMessage(mj::ReceiveRing));
  }
  std::vector<std::string> Log() { return mj::Talk().Text1.Items(); }
  std::vector<std::string> Ticker() {
    // An empty ticker line is returned as "", so the result has two entries whatever is shown.
    std::vector<std::string> out;
    for (int i = 0; i <= 1; ++i) out.push_back(form->Sysmsg[i].ListCount() ? form->Sysmsg[i].List(0) : "");
    return out;
  }
  void ClearShown() {
    mj::Talk().Text1.Clear();
    form->Sysmsg[0].Clear();
    form->Sysmsg[1].Clear();
    // Balloons are windows found by name, so one left from an earlier case would be taken for this
    // case's.
    mj::UnloadSpeakBoxes();
  }
};

TEST_F(ReceivedChatTest, FramesAgainstLogTickerAndBalloon) {
  // List 1 has three phrases, so numbers 1 to 3 are valid while 0, 4 and 255 must give no balloon.
  WriteChatIni("[Phrase1]\nnum=3\n1=你好\n2=快点吧\n3=我来了\n");
  struct Case {
    const char* what;
    ChatFrame frame;
    std::string log;  // the one line expected in the log (with its blank)
    int balloonSeat;  // -1: no balloon window at all
    std::string balloon;
    bool minimised = false;
    int ownCode = 4;
  };
  const Case cases[] = {
      {"typed from the left", {2, 0, 0, 0, 0, "[P]李四说道： 他妈的好"}, " [P]李四说道： 好", -1, ""},
      {"list-2 phrase from the right", {8, 1, 0, 97, 0, "赵六说道： 快点快点"}, " 赵六说道： 快点快点", 3, "快点快点"},
      {"list-1 number 3 from the top", {1, 2, 0, 0, 3, "王五说道： 别的"}, " 王五说道： 别的", 2, "我来了"},
      {"minimised", {1, 2, 0, 0, 3, "王五说道： 别的"}, " 王五说道： 别的", -1, "", true},
      {"phrase number 0", {1, 2, 0, 0, 0, "王五说道： x"}, " 王五说道： x", -1, ""},
      {"phrase number beyond the list", {1, 2, 0, 0, 4, "王五说道： x"}, " 王五说道： x", -1, ""},
      {"phrase number 255", {1, 2, 0, 0, 255, "王五说道： x"}, " 王五说道： x", -1, ""},
      {"list-2 phrase that is only the prefix", {8, 1, 0, 97, 0, "赵六说道： "}, " 赵六说道： ", -1, ""},
      {"seat not yet known", {8, 1, 0, 97, 0, "赵六说道： 嗨"}, " 赵六说道： 嗨", -1, "", false, 0},
      {"own echo", {4, 0, 0, 0, 0, "[VIP]张三说道： hi"}, " [VIP]你说道： hi", -1, ""},
      {"own phrase echo shows no balloon", {4, 1, 0, 97, 0, "张三说道： ok"}, " 你说道： ok", -1, ""},
      {"addressed to me", {2, 0, 4, 0, 0, "hi"}, " 李四对你说道： hi", -1, ""},
      {"addressed by me", {4, 0, 8, 0, 0, "hi"}, " 你对赵六说道： hi", -1, ""},
      {"addressed between others", {2, 0, 1, 0, 0, "hi"}, " 李四对王五说道： hi", -1, ""},
      {"addressee 3 rejected", {2, 0, 3, 0, 0, "hi"}, " hi", -1, ""},
      {"addressee 16 rejected", {2, 0, 16, 0, 0, "hi"}, " hi", -1, ""},
      {"addressee 255 rejected", {2, 0, 255, 0, 0, "hi"}, " hi", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearShown();
    // The balloon's seat is relative to the player's own. With own code 0 it cannot be worked out,
    // so the text is logged without a balloon.
    mj::SeatRecord[0].SeatCode = static_cast<uint8_t>(c.ownCode);
    form->SetWindowState(c.minimised ? plat::kWindowMinimized : plat::kWindowNormal);
    Receive(c.frame);
    EXPECT_EQ(Log(), std::vector<std::string>{c.log});
    EXPECT_EQ(Ticker(), (std::vector<std::string>{c.log.substr(1), ""}));
    // All four seats are checked, so a balloon at the wrong seat fails as well as a missing one.
    for (int seat = 0; seat <= 3; ++seat) {
      mj::frmSpeakBox* box = mj::FindSpeakBox("speak" + std::to_string(seat));
      if (seat != c.balloonSeat) {
        EXPECT_EQ(box, nullptr) << seat;
        continue;
      }
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->Visible());
      EXPECT_EQ(box->labPhrase.Caption(), c.balloon);
      EXPECT_TRUE(box->tmrFadeIn.Enabled());
    }
  }
}

TEST_F(ReceivedChatTest, AfterTheFrameInfoHoldsTheSendersRelativeSeat) {
  // With the player's own code at 4, each halving is one seat further: 4 is 0, 2 is 1, 1 is 2, and
  // 8 follows as 3.
  for (auto [code, r] : {std::pair{8, 3}, {2, 1}, {1, 2}, {4, 0}}) {
    Receive({code, 0, 0, 0, 0, "x"});
    EXPECT_EQ(mj::info.seatBit, r) << code;
  }
}

TEST_F(ReceivedChatTest, EmptyOwnNicknameIsLeftAloneInTheEcho) {
  mj::PlayerInfo[0].Nickname = "";
  Receive({4, 0, 0, 0, 0, "hello"});
  Receive({4, 0, 2, 0, 0, "hello"});
  EXPECT_EQ(Log(), (std::vector<std::string>{" hello", " 对李四说道： hello"}));
}

TEST_F(ReceivedChatTest, LongLineIsWholeInTheLogAndCutTo45InTheTicker) {
  const std::string line = std::string(50, 'a') + std::string(10, 'b');
  Receive({2, 0, 0, 0, 0, line});
  // A log row holds 45 characters with its leading blank, so the 60 characters split into 44 and
  // 16. The ticker has no blank and shows 45.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{" " + std::string(44, 'a'), " " + std::string(6, 'a') + std::string(10, 'b')}));
  EXPECT_EQ(Ticker(), (std::vector<std::string>{std::string(45, 'a'), ""}));
  EXPECT_EQ(form->Sysmsg[0].ListCount(), 1);
  EXPECT_EQ(mj::Talk().Text1.TopIndex(), 1);  // scrolled to the last line
}

TEST_F(ReceivedChatTest, LinesMoveThroughTheTicker) {
  // The first two lines fill the ticker from the top; from the third on, the lower line moves up
  // and the new one takes its place.
  const std::vector<std::vector<std::string>> after = {{"1", ""}, {"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}};
  for (int i = 1; i <= 5; ++i) {
    Receive({2, 0, 0, 0, 0, std::to_string(i)});
    EXPECT_EQ(Ticker(), after[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(form->Sysmsg[0].ListCount(), 1);
  }
  EXPECT_EQ(Log().size(), 5u);
}

// The log keeps its newest lines: the oldest go once it holds its fixed
// count, and the last line still shows.
TEST_F(ReceivedChatTest, TheLogKeepsItsNewestLines) {
  const int total = mj::kChatLogMaxLines + 120;
  for (int i = 1; i <= total; ++i) Receive({2, 0, 0, 0, 0, "line " + std::to_string(i)});
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), static_cast<std::size_t>(mj::kChatLogMaxLines));
  EXPECT_EQ(log.front(), " line 121");
  EXPECT_EQ(log.back(), " line " + std::to_string(total));
  EXPECT_EQ(mj::Talk().Text1.TopIndex(), mj::kChatLogMaxLines - 1);
}

using RecordingPlugin = testsupport::ScriptedPropComponent;

TEST_F(ReceivedChatTest, PluginFramesAreNeverShown) {
  auto plugin = std::make_shared<RecordingPlugin>();
  mj::PropPlugin = plugin;
  // Each marker is sent twice, first with the plug-in stopped and then running, so of four frames
  // two are delivered.
  for (uint32_t marker : {260u, 272u}) {
    mj::Prop_GameDllState = 0;  // the plug-in does not run: dropped
    Receive({8, 1, 0, 97, 0, "赵六说道： 快点", marker});
    mj::Prop_GameDllState = 1;  // it runs: it gets the frame whole
    Receive({8, 1, 0, 97, 0, "赵六说道： 快点", marker});
  }
  ASSERT_EQ(plugin->frames.size(), 2u);
  // Byte 239 is the marker's low byte: 260 - 256 = 4 and 272 - 256 = 16.
  EXPECT_EQ(plugin->frames[0][239], 4);   // 260
  EXPECT_EQ(plugin->frames[1][239], 16);  // 272
  EXPECT_EQ(plugin->frames[1][6], 8);
  EXPECT_EQ(mj::TalkIfLoaded() ? mj::Talk().Text1.ListCount() : 0, 0);
  EXPECT_EQ(Ticker(), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(mj::FindSpeakBox("speak3"), nullptr);
  // The plug-in and its state are shared globals and would otherwise reach into the tests that
  // follow.
  mj::Prop_GameDllState = 0;
  mj::PropPlugin.reset();
}

}  // namespace
