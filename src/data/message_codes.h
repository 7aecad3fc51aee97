// The message codes of the frames between client and server (byte 3 of every
// frame), and the operation codes the operation frames carry. A name used in
// both directions has the same code in both.
#pragma once

namespace mj {

// Server to client.
inline constexpr int MSG_DEAL = 1;               // four tiles dealt to a seat
inline constexpr int MSG_DISCARD = 2;            // a seat's discard (also the client's discard request)
inline constexpr int MSG_SEAT_NAME = 3;          // the login name on one seat; four frames
inline constexpr int MSG_HAND_START = 4;         // a hand begins: dealer, dice, dice doubling
inline constexpr int MSG_DRAW = 5;               // one tile drawn by a seat
inline constexpr int MSG_PROMPT = 6;             // a seat's turn or claim chance
inline constexpr int MSG_OPERATION = 7;          // an operation of a seat (also the client's claim or pass)
inline constexpr int MSG_HAND_RESULT = 9;        // one seat's result of the hand; four frames
inline constexpr int MSG_REVEAL_HAND = 15;       // a seat's hand laid open at the end
inline constexpr int MSG_TABLE_STATUS = 16;      // table status by kind (also the client's ready and quit)
inline constexpr int MSG_SETTLE_ITEM = 17;       // settlement items; sixteen frames
inline constexpr int MSG_LOGIN = 18;             // the login result (also the client's login frame)
inline constexpr int MSG_CHAT = 19;              // a chat line, a quick phrase or a plug-in frame
inline constexpr int MSG_PLAYER_INFO = 20;       // one player's information
inline constexpr int MSG_PLAYER_LEFT = 21;       // a player left the table
inline constexpr int MSG_NOTICE = 22;            // a notice text; the table is left
inline constexpr int MSG_PLAYER_READY = 23;      // a player is ready for the next hand
inline constexpr int MSG_IGNORED = 26;           // nothing is done
inline constexpr int MSG_RECONNECT_RESULT = 29;  // the result of a reconnection
inline constexpr int MSG_SEAT_STATE = 40;        // one seat's tiles and discard count; four frames
inline constexpr int MSG_HAND_HEADER = 41;       // dealer, dice, wildcard tile
inline constexpr int MSG_PLUGIN_44 = 44;         // a prop plug-in message
inline constexpr int MSG_PLUGIN = 45;            // a prop plug-in message (also the plug-in's own frames)
inline constexpr int MSG_PLUGIN_SCORE = 46;      // the plug-in announces its score information
inline constexpr int MSG_OWN_COINS = 91;         // a change of the own coins
inline constexpr int MSG_PLAYER_COINS = 92;      // a change of another player's coins

// Client to server only.
inline constexpr int MSG_KEEP_ALIVE = 24;  // every 5 seconds while waiting for a table
inline constexpr int MSG_RECONNECT = 28;   // the login frame rewritten for a reconnection

// The operation codes of the operation frames (value 0 of code 7), in both
// directions; the same bits are the operations a turn prompt offers.
enum : int {
  OP_PASS = 1,
  OP_CHI = 4,
  OP_PENG = 8,
  OP_MING_GANG = 16,
  OP_AN_GANG = 32,
  OP_HUITOU_GANG = 64,  // the fourth tile on an own peng, and the one-tile gangs
  OP_HU = 128,
};

}  // namespace mj
