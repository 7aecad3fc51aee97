// The send queue: frames built from a header or handed over whole wait in the
// send ring, from which the scheduler sends one frame per tick. With the ring
// positions and copies that the receive ring's filling uses as well.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/message_frame.h"
#include "platform/socket.h"

namespace mj {

// The send ring keeps one frame's room free so that a full ring never looks
// empty: at most this many frames wait to be sent.
constexpr int kSendRingMaxFrames = kRingFrames - 1;

// Bytes waiting between a ring's read and write positions.
int32_t RingWaiting(int32_t read, int32_t write);
// A ring position moved on by n bytes.
int32_t RingAdvance(int32_t pos, std::size_t n);
// n bytes out of or into a ring from position pos on, wrapping at its end. A
// position outside the ring is a run-time error, never a stray access.
void CopyFromRing(const NetRing& ring, int32_t pos, uint8_t* out, std::size_t n);
void CopyIntoRing(NetRing& ring, int32_t pos, const uint8_t* in, std::size_t n);

// Bytes waiting in the send ring.
int32_t SendWaitingBytes();

// Builds a frame from the header (a chat frame takes ChatText as its payload)
// and queues it. A chat frame with an empty ChatText is not queued. Returns
// false when nothing was queued (empty chat text, or the send ring full).
bool SendInfo(const InfoRecord& record);
// Writes the server token into bytes 260-261 of the caller's frame and queues
// it. Returns false when the send ring is full.
bool SendRawMessage(MessageFrame& frame);

// The next queued frame, taken out of the send ring; false when none waits.
bool TakeQueuedFrame(MessageFrame& frame);
// Sends the next queued frame on the socket when one waits and the socket is
// connected; returns whether a frame went out.
bool SendQueuedFrame(plat::SocketControl& socket);

}  // namespace mj
