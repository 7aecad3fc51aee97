#include "connection/frame_codec.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "connection/lobby_link.h"
#include "connection/proxy_client.h"
#include "connection/received_chat.h"
#include "data/connection_state.h"
#include "data/message_codes.h"
#include "data/scheduler_state.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/process.h"
#include "platform/text.h"

namespace mj {

namespace {

constexpr std::size_t kChatMaxChars = 100;

int32_t Waiting(int32_t read, int32_t write) { return ((write - read) % kRingSize + kRingSize) % kRingSize; }

// A ring position outside the ring is a run-time error, never a stray access.
int32_t CheckedPos(int32_t pos) {
  if (pos < 0 || pos >= kRingSize) plat::RaiseSubscript(pos, 0, kRingSize - 1);
  return pos;
}

int32_t Advance(int32_t pos, std::size_t n) {
  return static_cast<int32_t>((static_cast<std::size_t>(pos) + n) % kRingSize);
}

void CopyOut(const NetRing& ring, int32_t pos, uint8_t* out, std::size_t n) {
  const std::size_t first = std::min<std::size_t>(n, static_cast<std::size_t>(kRingSize - CheckedPos(pos)));
  std::memcpy(out, ring.data() + pos, first);
  std::memcpy(out + first, ring.data(), n - first);
}

void CopyIn(NetRing& ring, int32_t pos, const uint8_t* in, std::size_t n) {
  const std::size_t first = std::min<std::size_t>(n, static_cast<std::size_t>(kRingSize - CheckedPos(pos)));
  std::memcpy(ring.data() + pos, in, first);
  std::memcpy(ring.data(), in + first, n - first);
}

// Queues one frame. A ring holding its limit of frames keeps what it holds and
// the new frame is dropped: queuing one more would make the ring look empty
// and lose every frame in it.
bool QueueFrame(const MessageFrame& frame) {
  const bool room = SendWaitingBytes() < kSendRingMaxFrames * kFrameSize;
  if (room) {
    CopyIn(SendRing, SendWritePos, frame.data(), kFrameSize);
    SendWritePos = Advance(SendWritePos, kFrameSize);
  }
  SendOn = -1;
  SendTicks = 0;
  return room;
}

void DecodeHeader(const MessageFrame& m, InfoRecord& out) {
  out.code = m[kCodeAt];
  out.byte5 = m[kByte5At];
  out.seatBit = m[kSeatAt] & 0x0F;
  out.byte7 = m[kByte7At];
  const bool fullValues = out.code == MSG_SETTLE_ITEM;
  for (int k = 0; k < 4; ++k) out.value[k] = fullValues ? FrameValue(m, k) : m[ValueAt(k) + 1];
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

// Moves received bytes into the receive ring as far as it has room: first
// those held back, then (given a socket) what the socket holds. The ring holds
// at most kRingSize - 1 unread bytes (one more would make it look empty).
// What does not fit waits where it is: a spectator's pauses can leave more
// frames waiting than the ring holds, and none may be lost.
bool MoveReceivedBytes(plat::SocketControl* socket) {
  bool moved = false;
  auto room = [] { return static_cast<std::size_t>(kRingSize - 1 - ReceiveWaitingBytes()); };
  if (!ReceiveHeldBack.empty() && room() > 0) {
    const std::size_t n = std::min(room(), ReceiveHeldBack.size());
    CopyIn(ReceiveRing, ReceiveWritePos, ReceiveHeldBack.data(), n);
    ReceiveWritePos = Advance(ReceiveWritePos, n);
    ReceiveHeldBack.erase(ReceiveHeldBack.begin(), ReceiveHeldBack.begin() + static_cast<std::ptrdiff_t>(n));
    moved = true;
  }
  if (socket && ReceiveHeldBack.empty() && room() > 0 && socket->BytesReceived() > 0) {
    const std::vector<uint8_t> bytes = socket->GetData(room());
    CopyIn(ReceiveRing, ReceiveWritePos, bytes.data(), bytes.size());
    ReceiveWritePos = Advance(ReceiveWritePos, bytes.size());
    moved = moved || !bytes.empty();
  }
  return moved;
}

}  // namespace

void ResetNetBuffers() {
  ReceiveHeldBack.clear();
  ReceiveReadPos = 0;
  ReceiveWritePos = 0;
  SendReadPos = 0;
  SendWritePos = 0;
}

int32_t ReceiveWaitingBytes() { return Waiting(ReceiveReadPos, ReceiveWritePos); }
int32_t SendWaitingBytes() { return Waiting(SendReadPos, SendWritePos); }

void StoreReceivedBytes(const std::vector<uint8_t>& bytes) {
  const bool wasEmpty = ReceiveWaitingBytes() == 0;
  // Bytes that have already left the socket (the rest of a proxy reply) and
  // do not fit wait in front of it.
  ReceiveHeldBack.insert(ReceiveHeldBack.end(), bytes.begin(), bytes.end());
  MoveReceivedBytes(nullptr);
  ReceiveOn = -1;
  if (wasEmpty) ReceiveTicks = 0;
}

void DropPartialFrame() {
  const int32_t tail = ReceiveWaitingBytes() % kFrameSize;
  ReceiveWritePos = static_cast<int32_t>((ReceiveWritePos - tail + kRingSize) % kRingSize);
}

bool TakeSocketData(plat::SocketControl& socket) { return MoveReceivedBytes(&socket); }

void Winsock1_DataArrival(plat::SocketControl& socket) {
  if (!TunnelOpen) {
    ProxyDataArrival(socket.GetData(), socket);
    return;
  }
  // A frame that arrives into an empty ring is taken two ticks later; frames
  // that already wait keep their pace of one per tick. Zeroing the counter on
  // every arrival would hold them back for as long as new data keeps coming
  // (a frame every 50 ms would never be taken).
  const bool wasEmpty = ReceiveWaitingBytes() == 0;
  TakeSocketData(socket);
  ReceiveOn = -1;
  if (wasEmpty) ReceiveTicks = 0;
}

void Winsock1_Close(plat::SocketControl& socket) { socket.Close(); }

bool ReceiveMessage(NetRing& ring) {
  const int32_t read = ReceiveReadPos;
  if (Waiting(read, ReceiveWritePos) < kFrameSize) return false;
  CopyOut(ring, read, Msg.data(), kFrameSize);
  DecodeHeader(Msg, info);
  if (info.code == MSG_SEAT_NAME)
    HandleSeatNameFrame();
  else if (info.code == MSG_CHAT)
    HandleChatFrame();
  ReceiveReadPos = Advance(read, kFrameSize);
  return true;
}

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
  if (Waiting(read, SendWritePos) < kFrameSize) return false;
  CopyOut(SendRing, read, frame.data(), kFrameSize);
  SendReadPos = Advance(read, kFrameSize);
  return true;
}

bool SendQueuedFrame(plat::SocketControl& socket) {
  const int32_t read = SendReadPos;
  if (Waiting(read, SendWritePos) < kFrameSize || socket.State() != plat::kSockConnected) return false;
  MessageFrame frame;
  CopyOut(SendRing, read, frame.data(), kFrameSize);
  socket.SendData(frame.data(), kFrameSize);
  // The frame leaves the ring only once the socket has taken it.
  SendReadPos = Advance(read, kFrameSize);
  return true;
}

}  // namespace mj
