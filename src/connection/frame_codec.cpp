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
#include "data/send_queue.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/process.h"
#include "platform/text.h"

namespace mj {

namespace {

void DecodeHeader(const MessageFrame& m, InfoRecord& out) {
  out.code = m[kCodeAt];
  out.byte5 = m[kByte5At];
  out.seatBit = m[kSeatAt] & 0x0F;
  out.byte7 = m[kByte7At];
  const bool fullValues = out.code == MSG_SETTLE_ITEM;
  for (int k = 0; k < 4; ++k) out.value[k] = fullValues ? FrameValue(m, k) : m[ValueAt(k) + 1];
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
    CopyIntoRing(ReceiveRing, ReceiveWritePos, ReceiveHeldBack.data(), n);
    ReceiveWritePos = RingAdvance(ReceiveWritePos, n);
    ReceiveHeldBack.erase(ReceiveHeldBack.begin(), ReceiveHeldBack.begin() + static_cast<std::ptrdiff_t>(n));
    moved = true;
  }
  if (socket && ReceiveHeldBack.empty() && room() > 0 && socket->BytesReceived() > 0) {
    const std::vector<uint8_t> bytes = socket->GetData(room());
    CopyIntoRing(ReceiveRing, ReceiveWritePos, bytes.data(), bytes.size());
    ReceiveWritePos = RingAdvance(ReceiveWritePos, bytes.size());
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

int32_t ReceiveWaitingBytes() { return RingWaiting(ReceiveReadPos, ReceiveWritePos); }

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
  if (RingWaiting(read, ReceiveWritePos) < kFrameSize) return false;
  CopyFromRing(ring, read, Msg.data(), kFrameSize);
  DecodeHeader(Msg, info);
  if (info.code == MSG_SEAT_NAME)
    HandleSeatNameFrame();
  else if (info.code == MSG_CHAT)
    HandleChatFrame();
  ReceiveReadPos = RingAdvance(read, kFrameSize);
  return true;
}

}  // namespace mj
