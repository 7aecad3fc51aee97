#include "data/send_queue.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/message_codes.h"
#include "data/scheduler_state.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace mj {

namespace {

constexpr std::size_t kChatMaxChars = 100;

int32_t CheckedPos(int32_t pos) {
  if (pos < 0 || pos >= kRingSize) plat::RaiseSubscript(pos, 0, kRingSize - 1);
  return pos;
}

// Queues one frame. A ring holding its limit of frames keeps what it holds and
// the new frame is dropped: queuing one more would make the ring look empty
// and lose every frame in it.
bool QueueFrame(const MessageFrame& frame) {
  const bool room = SendWaitingBytes() < kSendRingMaxFrames * kFrameSize;
  if (room) {
    CopyIntoRing(SendRing, SendWritePos, frame.data(), kFrameSize);
    SendWritePos = RingAdvance(SendWritePos, kFrameSize);
  }
  SendOn = -1;
  SendTicks = 0;
  return room;
}

// The chat text in the code page of the peers: its first 100 characters, one
// or two bytes each, from byte 16 on.
void WriteChatText(MessageFrame& frame) {
  const std::u32string text = plat::ToU32(ChatText);
  int at = kChatTextAt;
  for (std::size_t i = 0; i < text.size() && i < kChatMaxChars; ++i) {
    for (uint8_t b : plat::GbkBytesOf(text[i])) {
      if (at >= kChatTextAt + kChatTextBytes) return;
      frame[at++] = b;
    }
  }
}

}  // namespace

int32_t RingWaiting(int32_t read, int32_t write) { return ((write - read) % kRingSize + kRingSize) % kRingSize; }

int32_t RingAdvance(int32_t pos, std::size_t n) {
  return static_cast<int32_t>((static_cast<std::size_t>(pos) + n) % kRingSize);
}

void CopyFromRing(const NetRing& ring, int32_t pos, uint8_t* out, std::size_t n) {
  const std::size_t first = std::min<std::size_t>(n, static_cast<std::size_t>(kRingSize - CheckedPos(pos)));
  std::memcpy(out, ring.data() + pos, first);
  std::memcpy(out + first, ring.data(), n - first);
}

void CopyIntoRing(NetRing& ring, int32_t pos, const uint8_t* in, std::size_t n) {
  const std::size_t first = std::min<std::size_t>(n, static_cast<std::size_t>(kRingSize - CheckedPos(pos)));
  std::memcpy(ring.data() + pos, in, first);
  std::memcpy(ring.data(), in + first, n - first);
}

int32_t SendWaitingBytes() { return RingWaiting(SendReadPos, SendWritePos); }

bool SendInfo(const InfoRecord& record) {
  MessageFrame frame;  // all zero
  const int16_t code = record.code;
  frame[kCodeHighAt] = plat::NarrowChecked<uint8_t>(plat::IntDiv(code, 256));
  frame[kCodeAt] = static_cast<uint8_t>(code & 0xFF);
  frame[kByte5At] = record.byte5;
  frame[kSeatAt] = record.seatBit;
  frame[kByte7At] = record.byte7;
  for (int k = 0; k < 4; ++k) WriteFrameValue(frame, k, record.value[k]);
  if (code == MSG_CHAT) {
    if (ChatText.empty()) return false;
    WriteChatText(frame);
    ChatText.clear();
  }
  frame[kTokenAtSendInfo] = ServerToken[0];
  frame[kTokenAtSendInfo + 1] = ServerToken[1];
  return QueueFrame(frame);
}

bool SendRawMessage(MessageFrame& frame) {
  frame[kTokenAt] = ServerToken[0];
  frame[kTokenAt + 1] = ServerToken[1];
  return QueueFrame(frame);
}

bool TakeQueuedFrame(MessageFrame& frame) {
  const int32_t read = SendReadPos;
  if (RingWaiting(read, SendWritePos) < kFrameSize) return false;
  CopyFromRing(SendRing, read, frame.data(), kFrameSize);
  SendReadPos = RingAdvance(read, kFrameSize);
  return true;
}

bool SendQueuedFrame(plat::SocketControl& socket) {
  const int32_t read = SendReadPos;
  if (RingWaiting(read, SendWritePos) < kFrameSize || socket.State() != plat::kSockConnected) return false;
  MessageFrame frame;
  CopyFromRing(SendRing, read, frame.data(), kFrameSize);
  socket.SendData(frame.data(), kFrameSize);
  // The frame leaves the ring only once the socket has taken it.
  SendReadPos = RingAdvance(read, kFrameSize);
  return true;
}

}  // namespace mj
