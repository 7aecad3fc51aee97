// The frames exchanged with the game server and the two byte rings between the
// socket and the scheduler. Every frame is 272 bytes in both directions, with
// no length prefix: the byte stream is cut into 272-byte steps.
//
// The frame's fields are named once below: handlers read `Msg[kSeatAt]` or
// `FrameValue(Msg, 0)`, never a bare offset. Offsets of one message's payload
// live as named constants at the top of its handler file, except those read in
// more than one place (the player information, below).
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

// Frame layout (offsets from 0; header numbers big-endian).
constexpr int kCodeHighAt = 2;   // high byte of the code: written by the client, ignored on receipt
constexpr int kCodeAt = 3;       // message code
constexpr int kByte5At = 5;      // 0 in client frames
constexpr int kSeatAt = 6;       // seat code; the receiver keeps only the low four bits
constexpr int kByte7At = 7;      // 0 in client frames
constexpr int kValuesAt = 8;     // four 16-bit values, high byte first, two's complement
constexpr int kPayloadAt = 16;   // the message's own fields from here on
constexpr int kChatTextAt = 16;  // a chat text: 16..215
constexpr int kChatTextBytes = 200;
constexpr int kTokenAt = 260;          // server token (two bytes) in received frames and frames queued whole
constexpr int kTokenAtSendInfo = 259;  // the same in frames built from a header (SendInfo)
// The resume id, 4 bytes least significant first: read from the dealer's
// table status, written back into the reconnect frame.
constexpr int kResumeIdAt = 268;

// Offset of value k (0..3).
constexpr int ValueAt(int k) { return kValuesAt + 2 * k; }

// The player-information frame's payload (code MSG_PLAYER_INFO).
namespace player_info_at {
constexpr int kNickname = 16;  // GBK, 32 bytes
constexpr int kFaceCode = 48;  // one byte per character, 16 bytes
constexpr int kSex = 64;
constexpr int kLocality = 72;  // two bytes per character, 8 bytes
constexpr int kPoints = 80;    // unsigned 64-bit little-endian amounts
constexpr int kCredit = 88;
constexpr int kCoins = 96;
constexpr int kLevelTitle = 112;  // two bytes per character, 16 bytes
constexpr int kLoginCount = 152;  // 32-bit little-endian counts
constexpr int kDropCount = 156;
constexpr int kWins = 160;
constexpr int kLosses = 164;
constexpr int kLoginName = 168;       // one byte per character, 16 bytes
constexpr int kTag = 184;             // two bytes per character, 24 bytes
constexpr int kReady = 208;           // 1: the player is ready
constexpr int kVoiceDialect = 210;    // two digits, 8 bytes
constexpr int kVoiceCode = 218;       // two digits, 8 bytes
constexpr int kUserId = 226;          // unsigned 64-bit little-endian
constexpr int kWealthMultiple = 234;  // signed 32-bit little-endian
constexpr int kWealthShown = 238;     // not 0: the wealth label is shown
constexpr int kNoPlugin = 255;        // not 0: the prop plug-in stays off
}  // namespace player_info_at

// Readers of multi-byte fields. Every index is checked by the frame itself.
// The unsigned 16-bit number at `at` and `at + 1`, high byte first.
inline uint16_t ReadBigEndian16(const MessageFrame& f, int at) { return static_cast<uint16_t>(f[at] << 8 | f[at + 1]); }
// Value k of the header as the sender wrote it: a signed 16-bit number.
inline int16_t FrameValue(const MessageFrame& f, int k) { return static_cast<int16_t>(ReadBigEndian16(f, ValueAt(k))); }
// The unsigned 32-bit number at `at`..`at + 3`, high byte first.
inline uint32_t ReadBigEndian32(const MessageFrame& f, int at) {
  return static_cast<uint32_t>(ReadBigEndian16(f, at)) << 16 | ReadBigEndian16(f, at + 2);
}
// The unsigned 32-bit number at `at`..`at + 3`, low byte first (the counts of
// the player information).
inline uint32_t ReadLittleEndian32(const MessageFrame& f, int at) {
  return static_cast<uint32_t>(f[at]) | static_cast<uint32_t>(f[at + 1]) << 8 | static_cast<uint32_t>(f[at + 2]) << 16 |
         static_cast<uint32_t>(f[at + 3]) << 24;
}
// Writes value k of a header into the frame, high byte first.
inline void WriteFrameValue(MessageFrame& f, int k, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  f[ValueAt(k)] = static_cast<uint8_t>(u >> 8);
  f[ValueAt(k) + 1] = static_cast<uint8_t>(u & 0xFF);
}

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
