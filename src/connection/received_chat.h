// The received frames whose payload is handled as soon as they are taken from
// the receive ring, before the dispatcher sees them: seat names and chat.
#pragma once

namespace mj {

// Appends the login name of a seat-name frame (in Msg) to its seat's name.
void HandleSeatNameFrame();
// Shows a received chat line or phrase (in Msg and info), or hands a plug-in
// frame to the prop plug-in.
void HandleChatFrame();

}  // namespace mj
