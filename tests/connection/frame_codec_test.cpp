/*
 * Tests the frame codec in both directions over an in-memory socket. Incoming bytes pass from the
 * peer through DataArrival into the receive ring, and ReceiveMessage cuts them into frames of 272
 * bytes, leaving the raw frame in Msg and the decoded header in info. Outgoing records pass
 * through SendInfo or SendRawMessage into the send ring, and SendQueuedFrame moves one frame per
 * call to the socket. The rings, counters and channel flags are global, so tests with several
 * receive cases call ResetNetBuffers between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/frame_codec.h"
#include "data/connection_state.h"
#include "data/message_frame.h"
#include "data/scheduler_state.h"
#include "data/send_queue.h"
#include "platform/socket.h"
#include "support/game_fixture.h"

using namespace mj;
using Bytes = std::vector<uint8_t>;

namespace {

// A frame whose every byte tells where it lies in the stream.
Bytes Stream(std::size_t n, std::size_t from = 0) {
  Bytes b(n);
  // The byte at position p is p * 7 % 251, so position 272 holds 147. As 251 does not divide the
  // frame size, neighbouring frames differ and a lost or shifted byte shows up. Passing the count
  // of bytes already sent as from continues the same stream.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((from + i) * 7 % 251);
  return b;
}

// Builds a frame of zeros with the code in byte 3; the pairs are byte position and value, and are
// written last, so they can override the code.
Bytes Frame(uint8_t code, std::initializer_list<std::pair<int, uint8_t>> bytes = {}) {
  Bytes f(kFrameSize, 0);
  f[3] = code;
  for (auto [at, v] : bytes) f[at] = v;
  return f;
}

Bytes ToBytes(const MessageFrame& f) { return Bytes(f.begin(), f.end()); }

// Joins a client socket to a memory peer, already connected when a test body starts. Tests play
// the server through peer() and look at the globals for the outcome.
class FrameCodecTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Marks the tunnel as open, so that arriving bytes go to the ring; with 0 they would count as
    // part of a proxy handshake.
    TunnelOpen = -1;
    socket = std::make_unique<plat::SocketControl>();
    socket->DataArrival = [this](std::size_t) { Winsock1_DataArrival(*socket); };
    socket->RemoteHost = "127.0.0.1";
    socket->RemotePort = 9000;
    socket->Connect();
    peer().Accept();
  }
  void TearDown() override {
    // The socket is destroyed before the base fixture is taken down, the reverse of the order in
    // SetUp.
    socket.reset();
    GameFixture::TearDown();
  }
  // Asked anew at each call, so that after a reconnect it gives the new connection's end.
  testsupport::MemorySocket& peer() { return LastSocket(); }

  // Takes every whole frame waiting, as the scheduler would.
  std::vector<Bytes> TakeAll() {
    // Msg is copied after each success because the next frame overwrites it.
    std::vector<Bytes> frames;
    while (ReceiveMessage(ReceiveRing)) frames.push_back(ToBytes(Msg));
    return frames;
  }

  // What SendInfo queued, taken back out of the send ring.
  Bytes Queued() {
    MessageFrame f;
    // Taking the frame also removes it, so a loop of cases finds the ring empty each time. An
    // empty ring fails the test but does not stop it.
    EXPECT_TRUE(TakeQueuedFrame(f));
    return ToBytes(f);
  }

  std::unique_ptr<plat::SocketControl> socket;
};

TEST_F(FrameCodecTest, ArrivalsInAnyPiecesAreCutIntoWholeFrames) {
  struct Case {
    std::vector<std::size_t> pieces;
    std::size_t frames;
  } cases[] = {
      {{273}, 1},               // one frame taken, one byte waits
      {{273, 271}, 2},          // the lone byte completes with the next arrival
      {{1, 1, 270}, 1},         // bytes arriving one by one
      {{100, 100, 71}, 0},      // one short of a frame
      {{135, 137, 409, 3}, 2},  // odd sizes: every byte appended
      {{272 * 5 + 17}, 5},
  };
  // In the case of odd sizes 135 + 137 + 409 + 3 makes 684 bytes: two frames and 140 bytes left
  // waiting.
  for (const auto& c : cases) {
    ResetNetBuffers();
    std::size_t total = 0;
    for (std::size_t n : c.pieces) {
      peer().PeerSend(Stream(n, total));
      total += n;
    }
    SCOPED_TRACE(::testing::PrintToString(c.pieces));
    EXPECT_EQ(ReceiveWaitingBytes(), static_cast<int32_t>(total));
    const auto frames = TakeAll();
    ASSERT_EQ(frames.size(), c.frames);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], Stream(kFrameSize, i * kFrameSize));
    EXPECT_EQ(ReceiveWaitingBytes(), static_cast<int32_t>(total % kFrameSize));
    // The reset put the read position at 0 and these cases are too short to wrap, so it equals the
    // bytes taken; five frames give 1360.
    EXPECT_EQ(ReceiveReadPos, static_cast<int32_t>(c.frames * kFrameSize));
  }
}

TEST_F(FrameCodecTest, ArrivalSwitchesTheReceiveChannelOnWithAZeroedCounter) {
  // A leftover count, to show that the arrival itself sets it back to zero.
  ReceiveTicks = 5;
  peer().PeerSend(Stream(10));
  EXPECT_EQ(ReceiveOn, -1);
  EXPECT_EQ(ReceiveTicks, 0);
}

TEST_F(FrameCodecTest, DuringAProxyHandshakeBytesStayOutOfTheRing) {
  TunnelOpen = 0;
  // More than a whole frame, so the empty ring is not merely a matter of too few bytes.
  peer().PeerSend(Stream(300));
  EXPECT_EQ(ReceiveWaitingBytes(), 0);
  EXPECT_EQ(ReceiveOn, 0);
}

TEST_F(FrameCodecTest, FewerThanAFrameTakesNothing) {
  peer().PeerSend(Frame(5, {{9, 42}}));
  // One byte short of a second frame.
  peer().PeerSend(Stream(271));
  ASSERT_TRUE(ReceiveMessage(ReceiveRing));
  EXPECT_EQ(info.value[0], 42);
  // A marker value: if the failed call wrote to Msg, the 0xEE would be gone. The decoded values
  // and the read position must stay as the first frame left them.
  Msg.Fill(0xEE);
  EXPECT_FALSE(ReceiveMessage(ReceiveRing));
  EXPECT_EQ(Msg[0], 0xEE);
  EXPECT_EQ(info.value[0], 42);
  EXPECT_EQ(ReceiveReadPos, kFrameSize);
}

// The four values lie in bytes 8 to 15 as pairs, high byte first. The pair FF FE reads as -2 under
// code 17 but as 254 under code 5, where the high byte is dropped. A seat byte of 0x18 gives 8.
TEST_F(FrameCodecTest, HeaderDecoding) {
  struct Case {
    uint8_t code;
    uint8_t values[8];
    uint8_t seat;
    int16_t expect[4];
    uint8_t seatBit;
  } cases[] = {
      // Settlement items carry full signed 16-bit values ...
      {17, {0xFF, 0xFE, 0x7F, 0xFF, 0x80, 0x00, 0x01, 0x02}, 8, {-2, 32767, -32768, 258}, 8},
      // ... every other code only the low byte of each pair.
      {5, {0xFF, 0xFE, 0x7F, 0xFF, 0x80, 0x00, 0x01, 0x02}, 4, {254, 255, 0, 2}, 4},
      {16, {0xFF, 0xFE, 0, 0, 0, 0, 0, 0}, 0x18, {254, 0, 0, 0}, 8},  // only the low four bits of the seat
      {3, {0, 0, 0, 0, 0, 0, 0, 0}, 0xFF, {0, 0, 0, 0}, 15},
  };
  for (const auto& c : cases) {
    ResetNetBuffers();
    // Byte 2 is set to 1 to show that it does not add 256 to the code.
    Bytes f = Frame(c.code, {{2, 1}, {5, 0x55}, {6, c.seat}, {7, 0xAA}});
    for (int i = 0; i < 8; ++i) f[8 + i] = c.values[i];
    peer().PeerSend(f);
    ASSERT_TRUE(ReceiveMessage(ReceiveRing));
    SCOPED_TRACE(int(c.code));
    EXPECT_EQ(info.code, c.code);  // byte 2 is ignored
    EXPECT_EQ(info.byte5, 0x55);
    EXPECT_EQ(info.seatBit, c.seatBit);
    EXPECT_EQ(info.byte7, 0xAA);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(info.value[k], c.expect[k]) << "value " << k;
    EXPECT_EQ(ToBytes(Msg), f);
  }
}

// Takes every whole frame, moving bytes held back in the socket up after
// each one, as the scheduler's receive step does.
std::vector<Bytes> DrainThroughRing(plat::SocketControl& socket) {
  std::vector<Bytes> frames;
  while (ReceiveMessage(ReceiveRing)) {
    frames.push_back(ToBytes(Msg));
    // Each frame taken frees 272 bytes of the ring, which this refills; without it the loop would
    // end with data still in the socket.
    TakeSocketData(socket);
  }
  return frames;
}

TEST_F(FrameCodecTest, FullReceiveRingLeavesTheRestInTheSocket) {
  peer().PeerSend(Stream(kRingSize - 1));  // the most the ring holds
  EXPECT_EQ(ReceiveWaitingBytes(), kRingSize - 1);
  // The ring is already full, so the whole burst of 300 frames has to stay in the socket.
  peer().PeerSend(Stream(300 * kFrameSize, kRingSize - 1));  // a burst on top: nothing ends
  EXPECT_EQ(ReceiveWaitingBytes(), kRingSize - 1);
  EXPECT_EQ(socket->BytesReceived(), 300u * kFrameSize);
  const auto frames = DrainThroughRing(*socket);
  const std::size_t total = kRingSize - 1 + 300 * kFrameSize;
  ASSERT_EQ(frames.size(), total / kFrameSize);
  // Comparing with the stream by position proves that nothing was lost, doubled or reordered where
  // ring and socket data meet.
  for (std::size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], Stream(kFrameSize, i * kFrameSize)) << i;
  EXPECT_EQ(socket->BytesReceived(), 0u);
  EXPECT_EQ(ReceiveWaitingBytes(), static_cast<int32_t>(total % kFrameSize));
}

TEST_F(FrameCodecTest, BytesStoredBeyondTheRingWaitInFrontOfTheSocketsBytes) {
  // The rest of a proxy reply has left the socket already: what does not fit waits.
  StoreReceivedBytes(Stream(kRingSize + 100));
  EXPECT_EQ(ReceiveWaitingBytes(), kRingSize - 1);
  // Starts at the stream position after the stored bytes. The ring took kRingSize - 1 of those, so
  // 101 are held back, and they must come out before these new ones.
  peer().PeerSend(Stream(3 * kFrameSize, kRingSize + 100));
  const auto frames = DrainThroughRing(*socket);
  const std::size_t total = kRingSize + 100 + 3 * kFrameSize;
  ASSERT_EQ(frames.size(), total / kFrameSize);
  for (std::size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], Stream(kFrameSize, i * kFrameSize)) << i;
  EXPECT_TRUE(ReceiveHeldBack.empty());
}

TEST_F(FrameCodecTest, ReceiveRingLimitHoldsAfterItHasWrapped) {
  peer().PeerSend(Stream(kFrameSize * 3 + 5));
  ASSERT_EQ(TakeAll().size(), 3u);
  // 5 bytes wait; the write position is near the start, the read position 816.
  peer().PeerSend(Stream(kRingSize - 6, kFrameSize * 3 + 5));
  // The 5 waiting bytes and the kRingSize - 6 new ones fill the ring exactly, with the write
  // position now just behind the read position.
  EXPECT_EQ(ReceiveWaitingBytes(), kRingSize - 1);
  const auto frames = TakeAll();
  ASSERT_EQ(frames.size(), 127u);
  // Three frames were taken before these 127, so the last one is number 3 + 126 = 129 of the
  // stream.
  EXPECT_EQ(frames.back(), Stream(kFrameSize, 129 * kFrameSize));
  EXPECT_EQ(ReceiveWaitingBytes(), kRingSize - 1 - 127 * kFrameSize);

  ResetNetBuffers();
  peer().PeerSend(Stream(kFrameSize * 3));
  TakeAll();
  // One byte more than the ring holds, sent to an empty ring whose read position is no longer 0;
  // that one byte stays in the socket.
  peer().PeerSend(Stream(kRingSize));
  EXPECT_EQ(ReceiveWaitingBytes(), kRingSize - 1);
  EXPECT_EQ(socket->BytesReceived(), 1u);
}

TEST_F(FrameCodecTest, ResetNetBuffersDropsWaitingData) {
  peer().PeerSend(Stream(kFrameSize + 9));
  InfoRecord r;
  r.code = 24;
  // Puts something in the send ring too, so that the reset is checked in both directions.
  SendInfo(r);
  ResetNetBuffers();
  EXPECT_EQ(ReceiveWaitingBytes(), 0);
  EXPECT_EQ(SendWaitingBytes(), 0);
  EXPECT_FALSE(ReceiveMessage(ReceiveRing));
  EXPECT_FALSE(SendQueuedFrame(*socket));
  EXPECT_TRUE(peer().TakeSent().empty());
}

// SendInfo writes the code into bytes 2 and 3 and the values into bytes 8 to 15, high byte first:
// 300 becomes 1 and 44, and -2 becomes FF FE.
TEST_F(FrameCodecTest, SendInfoLayouts) {
  ServerToken[0] = 0xAB;
  ServerToken[1] = 0xCD;
  struct Case {
    const char* name;
    int16_t code;
    uint8_t byte5, seat, byte7;
    int16_t values[4];
    std::vector<std::pair<int, uint8_t>> expect;  // every other byte is 0
  } cases[] = {
      {"keep-alive", 24, 0, 8, 0, {0, 0, 0, 0}, {{3, 24}, {6, 8}}},
      {"value -1", 2, 0, 4, 0, {0, 0, 0, -1}, {{3, 2}, {6, 4}, {14, 0xFF}, {15, 0xFF}}},
      {"big-endian values",
       7,
       0,
       1,
       0,
       {0x1234, -2, 256, 0x4011},
       {{3, 7}, {6, 1}, {8, 0x12}, {9, 0x34}, {10, 0xFF}, {11, 0xFE}, {12, 1}, {14, 0x40}, {15, 0x11}}},
      {"header bytes", 16, 3, 2, 9, {0, 0, 0, 1}, {{3, 16}, {5, 3}, {6, 2}, {7, 9}, {15, 1}}},
      {"code above a byte", 300, 0, 8, 0, {0, 0, 0, 0}, {{2, 1}, {3, 44}, {6, 8}}},
  };
  for (const auto& c : cases) {
    InfoRecord r;
    r.code = c.code;
    r.byte5 = c.byte5;
    r.seatBit = c.seat;
    r.byte7 = c.byte7;
    for (int k = 0; k < 4; ++k) r.value[k] = c.values[k];
    EXPECT_TRUE(SendInfo(r));
    Bytes want(kFrameSize, 0);
    for (auto [at, v] : c.expect) want[at] = v;
    // The server token goes into bytes 259 and 260 whatever the code, so it is added here and not
    // in each case.
    want[259] = 0xAB;
    want[260] = 0xCD;
    EXPECT_EQ(Queued(), want) << c.name;
  }
}

// The limit counts characters, not bytes: 120 Chinese characters are cut to 100, which take 200
// bytes in GBK and fill bytes 16 to 215, well before the token.
TEST_F(FrameCodecTest, ChatTextIsWrittenInTheCodePageCutTo100Characters) {
  const std::string zhong = "\xE4\xB8\xAD";  // GBK D6 D0
  std::string x120(120, 'x');
  std::string zhong120;
  for (int i = 0; i < 120; ++i) zhong120 += zhong;
  struct Case {
    std::string text;
    Bytes payload;  // from byte 16 on; the rest of the frame after it is 0
  } cases[] = {
      {"a" + zhong + "b", {'a', 0xD6, 0xD0, 'b'}},
      {x120, Bytes(100, 'x')},
      {zhong120,
       [] {
         Bytes b;
         for (int i = 0; i < 100; ++i) b.insert(b.end(), {0xD6, 0xD0});
         return b;
       }()},
  };
  ServerToken[0] = 1;
  ServerToken[1] = 2;
  for (const auto& c : cases) {
    ChatText = c.text;
    InfoRecord r;
    r.code = 19;
    r.seatBit = 4;
    r.value[0] = 2;
    r.value[3] = 5;
    ASSERT_TRUE(SendInfo(r));
    // Sending consumes the text, so each case has to set ChatText again.
    EXPECT_TRUE(ChatText.empty());
    Bytes want(kFrameSize, 0);
    want[3] = 19;
    want[6] = 4;
    want[9] = 2;
    want[15] = 5;
    std::copy(c.payload.begin(), c.payload.end(), want.begin() + 16);
    want[259] = 1;
    want[260] = 2;
    EXPECT_EQ(Queued(), want) << c.payload.size() << " payload bytes";
  }
}

TEST_F(FrameCodecTest, EmptyChatTextQueuesNothing) {
  InfoRecord r;
  r.code = 19;
  r.seatBit = 8;
  EXPECT_FALSE(SendInfo(r));
  EXPECT_EQ(SendWaitingBytes(), 0);
  // A refused record must not switch the send channel on either.
  EXPECT_EQ(SendOn, 0);
}

TEST_F(FrameCodecTest, SendRawMessageWritesTheTokenIntoBytes260And261) {
  ServerToken[0] = 0x11;
  ServerToken[1] = 0x22;
  MessageFrame f;
  // The numbering wraps at 256, so bytes 260 and 261 hold 4 and 5 until the token replaces them.
  // The rest must come through unchanged.
  for (int i = 0; i < kFrameSize; ++i) f[i] = static_cast<uint8_t>(i);
  SendTicks = 3;
  EXPECT_TRUE(SendRawMessage(f));
  EXPECT_EQ(SendOn, -1);
  EXPECT_EQ(SendTicks, 0);
  Bytes want(kFrameSize);
  for (int i = 0; i < kFrameSize; ++i) want[i] = static_cast<uint8_t>(i);
  want[260] = 0x11;
  want[261] = 0x22;
  EXPECT_EQ(ToBytes(f), want);  // in the caller's frame too
  EXPECT_EQ(Queued(), want);
}

TEST_F(FrameCodecTest, SendInfoSwitchesTheSendChannelOn) {
  SendTicks = 7;
  InfoRecord r;
  r.code = 24;
  SendInfo(r);
  EXPECT_EQ(SendOn, -1);
  EXPECT_EQ(SendTicks, 0);
}

TEST_F(FrameCodecTest, FramesAreSentOnePerCallInOrder) {
  for (int i = 1; i <= 3; ++i) {
    InfoRecord r;
    r.code = 24;
    // Numbers the frames; the low byte of value 0 lands in byte 9, where the second loop reads it.
    r.value[0] = i;
    SendInfo(r);
  }
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(SendQueuedFrame(*socket));
    const Bytes sent = peer().TakeSent();
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kFrameSize));
    EXPECT_EQ(sent[9], i);
  }
  EXPECT_FALSE(SendQueuedFrame(*socket));
  EXPECT_TRUE(peer().TakeSent().empty());
}

TEST_F(FrameCodecTest, FramesWaitWhileTheSocketIsDown) {
  InfoRecord r;
  r.code = 24;
  SendInfo(r);
  // Closing must neither send nor drop the queued frame: the call fails and the 272 bytes keep
  // waiting for the next connection.
  socket->Close();
  EXPECT_FALSE(SendQueuedFrame(*socket));
  EXPECT_EQ(SendWaitingBytes(), kFrameSize);
  socket->Connect();
  peer().Accept();
  EXPECT_TRUE(SendQueuedFrame(*socket));
  EXPECT_EQ(peer().TakeSent().size(), static_cast<std::size_t>(kFrameSize));
}

TEST_F(FrameCodecTest, SendRingKeepsItsFramesWhenFull) {
  // Numbers the frames in value 0, so that the end of the test can tell whether a refused frame
  // overwrote one of them.
  for (int i = 0; i < kSendRingMaxFrames; ++i) {
    InfoRecord r;
    r.code = 24;
    r.value[0] = static_cast<int16_t>(i);
    ASSERT_TRUE(SendInfo(r)) << i;
  }
  InfoRecord extra;
  // A different code makes the late frame easy to tell from the numbered ones.
  extra.code = 2;
  EXPECT_FALSE(SendInfo(extra));
  MessageFrame raw;
  // Raw frames share the ring and so meet the same limit.
  EXPECT_FALSE(SendRawMessage(raw));
  EXPECT_EQ(SendWaitingBytes(), kSendRingMaxFrames * kFrameSize);

  // Sending one makes room for one.
  ASSERT_TRUE(SendQueuedFrame(*socket));
  EXPECT_TRUE(SendInfo(extra));
  EXPECT_FALSE(SendInfo(extra));
  // One frame has gone already, so this sends the other kSendRingMaxFrames - 1 numbered ones, and
  // the next call sends the late one.
  for (int i = 1; i < kSendRingMaxFrames; ++i) ASSERT_TRUE(SendQueuedFrame(*socket));
  ASSERT_TRUE(SendQueuedFrame(*socket));
  EXPECT_FALSE(SendQueuedFrame(*socket));

  const Bytes sent = peer().TakeSent();
  // Nothing was taken from the peer until now, so it holds the full ring and the late frame.
  ASSERT_EQ(sent.size(), static_cast<std::size_t>((kSendRingMaxFrames + 1) * kFrameSize));
  for (int i = 0; i < kSendRingMaxFrames; ++i) {
    const uint8_t* f = sent.data() + i * kFrameSize;
    EXPECT_EQ(f[3], 24) << i;
    EXPECT_EQ(f[8] << 8 | f[9], i);
  }
  EXPECT_EQ(sent[kSendRingMaxFrames * kFrameSize + 3], 2);
}

TEST_F(FrameCodecTest, BothRingsWrapRoundOverManyFrames) {
  // Received: 1,000 settlement frames numbered in value 0, in arrivals that
  // never line up with frame edges, taken as they come.
  Bytes stream;
  // The number is split over bytes 8 and 9; code 17 is used because its values keep both bytes,
  // which numbers above 255 need.
  for (int i = 0; i < 1000; ++i) {
    Bytes f = Frame(17, {{8, static_cast<uint8_t>(i >> 8)}, {9, static_cast<uint8_t>(i & 0xFF)}});
    stream.insert(stream.end(), f.begin(), f.end());
  }
  int next = 0;
  for (std::size_t at = 0; at < stream.size();) {
    // Arrivals of 1000 to 1996 bytes bring three or more frames each, and the last is cut to what
    // is left.
    const std::size_t n = std::min<std::size_t>(1000 + at % 997, stream.size() - at);
    peer().PeerSend(Bytes(stream.begin() + at, stream.begin() + at + n));
    at += n;
    while (ReceiveMessage(ReceiveRing)) EXPECT_EQ(info.value[0], next++);
  }
  // The loop above checks just the frames that came, so this catches missing ones.
  EXPECT_EQ(next, 1000);
  EXPECT_EQ(ReceiveWaitingBytes(), 0);

  // Sent: 1,000 frames queued in bursts of up to 50 and sent one per call.
  int queued = 0, sentCount = 0;
  while (sentCount < 1000) {
    // The limit is worked out anew in each pass while queued grows. Starting from 0, b and queued
    // rise together until queued is 50, where the limit falls back to 1 and the burst ends.
    for (int b = 0; b < 1 + queued % 50 && queued < 1000; ++b) {
      InfoRecord r;
      r.code = 7;
      r.value[1] = static_cast<int16_t>(queued++);
      ASSERT_TRUE(SendInfo(r));
    }
    // Empties the ring before the next burst, so the positions move on through the ring and wrap
    // while it never has to hold more than one burst.
    while (SendQueuedFrame(*socket)) {
      const Bytes f = peer().TakeSent();
      ASSERT_EQ(f.size(), static_cast<std::size_t>(kFrameSize));
      EXPECT_EQ(f[10] << 8 | f[11], sentCount++);
    }
  }
}

}  // namespace
