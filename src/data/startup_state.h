// What start-up sets up and keeps for the whole process: the window scale, the
// fields of the lobby's command line, the login frame and the start flags.
#pragma once

#include <cstdint>
#include <string>

#include "data/message_frame.h"
#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// The window scale: 1.0 on screens of at least 1024 x 768, 0.78125 below.
// Every design position and size is multiplied by them; set once at start-up.
extern float ScaleX;
extern float ScaleY;

// The command line of the lobby, field by field.
extern std::string Account;        // field 1; also the own seat's login name
extern std::string Password;       // field 2: kept only for the prop plug-in; never shown or logged
extern std::string ServerAddress;  // field 3
extern plat::Int32 ServerPort;     // field 4: 0..65535
extern std::string LocationText;   // field 5
enum : int16_t { kProxyDirect = 0, kProxySocks5 = 5 };
extern plat::Int16 ProxyType;         // field 6: kProxyDirect, kProxySocks5, anything else no connection
extern std::string ProxyHost;         // field 7
extern plat::Int32 ProxyPort;         // field 8: 0..65535
extern std::string ProxyUser;         // field 9 (at most 255 bytes in the peers' code page)
extern std::string ProxyPassword;     // field 10 (at most 255 bytes in the peers' code page)
extern double FastModeFlag;           // field 11: its leading number; 1 switches hosted mode on
extern std::string LobbyWindowTitle;  // field 12 in hosted mode, else the fixed lobby title
extern std::string WindowCaption;     // field 13

// The login frame: the first frame sent on a connection opened at start-up or
// by the lobby's connect order. The reconnection builds its frame from a copy.
extern MessageFrame LoginFrame;

extern plat::Int16 FirstStart;  // -1 until the first table was entered
extern plat::Int16 BossMode;    // -1 after the boss key hid the table
extern plat::Int16 FastMode;    // -1 in hosted mode (short continue countdown, no reply limit)
extern plat::Int16 ReplyLimit;  // seconds of the reply countdown
// The reply limit in force when a boss key first lowered it (any F1 path);
// put back when the table window is shown again.
extern plat::Int16 ReplyLimitBeforeBoss;
extern plat::Int16 ReplyLimitLowered;  // -1 from that boss key until the restore
extern plat::Int16 HoldCode21;         // -1: a player-left frame waits at the head of the receive ring
extern plat::Int16 g_bCanRecon;        // -1 once a reconnection is allowed
extern plat::Int16 LoginSent;          // -1 once the login frame went out
extern plat::Int16 ChatReady;          // -1 while a chat line may be sent
extern plat::Int16 Reconnected;        // -1 after a reconnection succeeded
extern plat::Int16 HandNumber;         // hands played at this table
// The tile image of the pending discard, -1 for none.
extern plat::Int16 LastTileImage;
// The four captions shown in turn while the seats are shuffled.
extern plat::FixedArray<std::string, 0, 3> ShuffleText;
extern plat::Int16 ShuffleTextIndex;
// True while the close and minimise buttons show their normal pictures.
extern bool CaptionButtonsNormal;
// One flag per function button: -1 already used for this hand.
extern plat::FixedArray<plat::Int16, 0, 8> AnNiuPressed;
// One flag per function button: true while it shows its hover picture.
extern plat::FixedArray<bool, 0, 8> AnNiuHover;

// Everything above back to zero and empty.
void ResetStartupState();

}  // namespace mj
