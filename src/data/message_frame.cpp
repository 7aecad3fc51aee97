/*
 * Holds the frame being handled, its decoded header and the two socket rings, and clears them as
 * one unit.
 */
#include "data/message_frame.h"

namespace mj {

InfoRecord info;
MessageFrame Msg;
plat::FixedArray<uint8_t, 0, 1> ServerToken;

NetRing ReceiveRing;
plat::Int32 ReceiveReadPos;
plat::Int32 ReceiveWritePos;
std::vector<uint8_t> ReceiveHeldBack;
NetRing SendRing;
plat::Int32 SendReadPos;
plat::Int32 SendWritePos;

std::string ChatText;

void ResetMessageFrameState() {
  info = InfoRecord{};
  Msg.Fill(0);
  ServerToken.Fill(0);
  ReceiveRing.Fill(0);
  // Equal positions mean an empty ring: (0 - 0 + 34816) modulo 34816 = 0 bytes waiting.
  ReceiveReadPos = 0;
  ReceiveWritePos = 0;
  ReceiveHeldBack.clear();
  SendRing.Fill(0);
  SendReadPos = 0;
  SendWritePos = 0;
  ChatText.clear();
}

}  // namespace mj
