// The frames exchanged with the game server and the two byte rings between the
// socket and the scheduler. Every frame is 272 bytes in both directions, with
// no length prefix: the byte stream is cut into 272-byte steps.
//
// Frame layout (offsets from 0; header numbers big-endian):
//   2        high byte of the message code (written by the client, ignored on receipt)
//   3        message code
//   5, 7     byte5 and byte7 (0 in client frames)
//   6        seat code; the receiver keeps only the low four bits
//   8..15    four 16-bit values, high byte first, two's complement
//   16..     payload; a chat text occupies 16..215
//   259..260 the server token in frames built from a header (SendInfo)
//   260..261 the server token in received frames and in frames queued whole
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

constexpr int kFrameSize = 272;
constexpr int kRingFrames = 128;
constexpr int kRingSize = kFrameSize * kRingFrames;  // 34,816

using MessageFrame = plat::FixedArray<uint8_t, 0, kFrameSize - 1>;
using NetRing = plat::FixedArray<uint8_t, 0, kRingSize - 1>;

// The decoded header of one frame.
struct InfoRecord {
  plat::Int16 code;
  plat::Byte byte5;
  plat::Byte seatBit;
  plat::Byte byte7;
  plat::FixedArray<plat::Int16, 0, 3> value;
};

// The header of the frame being handled (filled when a frame is taken).
extern InfoRecord info;
// The 272 bytes of the frame being handled; handlers read their payload here.
extern MessageFrame Msg;
// The two bytes the server hands out in every frame; echoed in the frames the
// client queues and in the reconnect frame.
extern plat::FixedArray<uint8_t, 0, 1> ServerToken;

// Received bytes waiting to be taken as frames, and frames waiting to be sent.
// A position advances by one modulo kRingSize per byte; the bytes waiting are
// (write - read + kRingSize) modulo kRingSize.
extern NetRing ReceiveRing;
extern plat::Int32 ReceiveReadPos;
extern plat::Int32 ReceiveWritePos;
// Received bytes that left the socket but found no room in the ring yet; they
// go in before anything more is read from the socket.
extern std::vector<uint8_t> ReceiveHeldBack;
extern NetRing SendRing;
extern plat::Int32 SendReadPos;
extern plat::Int32 SendWritePos;

// The text of the chat line to send next (UTF-8); taken and emptied by SendInfo.
extern std::string ChatText;

// Zeroes the frame, the header, the token, both rings with their positions and
// the chat text.
void ResetMessageFrameState();

}  // namespace mj
