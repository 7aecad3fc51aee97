// The link to the lobby program's window: finding it by its title, restoring or
// minimising it, and posting it the client's notices. The window is looked up
// again for every use. A blank lobby title means there is no lobby: nothing is
// looked up, restored or sent.
#pragma once

#include <cstdint>

namespace mj {

// Orders of the lobby to the table window.
enum : uint32_t {
  LOBBY_CONNECT = 0x16,  // connect to the game server now
  LOBBY_CLOSE = 0x303,   // close the table unless busy; answered
  LOBBY_LEAVE = 0x400,   // leave the table at once; answered
  LOBBY_QUERY = 0x465,   // status query; answered
};

// Notices of the client to the lobby window.
enum : uint32_t {
  GAME_CONNECTING = 0x16,      // the connection is being made (or the login was refused)
  GAME_CONNECTED = 0x303,      // the login was accepted, or the proxy tunnel is open
  GAME_IDLE = 0x400,           // no hand is being played; the table is closed
  GAME_PLAYING = 0x465,        // a hand is being played
  GAME_LOGIN_PENDING = 0x466,  // the login frame is out and its result has not arrived
  GAME_HAND_START = 0x467,     // a hand has started
};

// True when the lobby title is not blank and a window with that title takes
// messages now.
bool LobbyWindowExists();

// Restores the lobby's main window; ends the process when the title is set and
// no such window exists. Does nothing for a blank title.
void RestoreLobbyWindow();
// The same with minimising.
void MinimizeLobbyWindow();

// Posts the notice to the lobby window; nothing happens when there is none.
void NotifyLobby(uint32_t msg);

}  // namespace mj
