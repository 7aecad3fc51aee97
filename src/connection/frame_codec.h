// Filling and emptying the receive ring: received socket data goes into it and
// is taken out one 272-byte frame at a time. The send ring is the send queue's
// (data/send_queue.h).
#pragma once

#include <cstdint>
#include <vector>

#include "data/message_frame.h"
#include "platform/socket.h"

namespace mj {

// Drops whatever waits in both rings (all four positions back to 0).
void ResetNetBuffers();

// Bytes waiting in the receive ring.
int32_t ReceiveWaitingBytes();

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

}  // namespace mj
