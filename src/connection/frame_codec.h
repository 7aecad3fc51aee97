// Filling and emptying the two network rings: received socket data goes into
// the receive ring and is taken out one 272-byte frame at a time; frames built
// from a header or handed over whole are queued in the send ring, from which
// the scheduler sends one frame per tick.
#pragma once

#include <cstdint>
#include <vector>

#include "data/message_frame.h"
#include "platform/socket.h"

namespace mj {

// The send ring keeps one frame's room free so that a full ring never looks
// empty: at most this many frames wait to be sent.
constexpr int kSendRingMaxFrames = kRingFrames - 1;

// Drops whatever waits in both rings (all four positions back to 0).
void ResetNetBuffers();

// Bytes waiting in each ring.
int32_t ReceiveWaitingBytes();
int32_t SendWaitingBytes();

// The socket's data event: the waiting bytes go into the receive ring (or,
// while a proxy handshake runs, to the proxy client), then the receive channel
// is switched on; its counter is zeroed only when the ring was empty before, so
// waiting frames go on being taken one per tick however often data arrives.
// What does not fit into the receive ring stays in the socket.
void Winsock1_DataArrival(plat::SocketControl& socket);
// Moves as much of what the socket holds into the receive ring as fits; the
// rest waits in the socket. True when bytes were moved.
bool TakeSocketData(plat::SocketControl& socket);
// Puts received bytes into the receive ring and switches the receive channel
// on; what does not fit waits in front of the socket's bytes.
void StoreReceivedBytes(const std::vector<uint8_t>& bytes);
// Drops the bytes of an incomplete frame at the end of the receive ring (left
// by a broken connection); whole frames stay.
void DropPartialFrame();

// The socket's close event: the socket is closed; the watchdog notices the rest.
void Winsock1_Close(plat::SocketControl& socket);

// Takes the frame at the head of the ring into Msg, decodes its header into
// info, lets the seat-name and chat frames be handled, and advances the read
// position by one frame. Does nothing and returns false when fewer than 272
// bytes wait.
bool ReceiveMessage(NetRing& ring);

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
