/*
 * Holds the one definition of each process-wide start-up variable, which other code reaches
 * directly through the extern declarations, and a function that sets them all back. A variable
 * added here needs its own line in that function, or its old value survives a reset.
 */
#include "data/startup_state.h"

namespace mj {

float ScaleX;
float ScaleY;

std::string Account;
std::string Password;
std::string ServerAddress;
plat::Int32 ServerPort;
std::string LocationText;
plat::Int16 ProxyType;
std::string ProxyHost;
plat::Int32 ProxyPort;
std::string ProxyUser;
std::string ProxyPassword;
double FastModeFlag;
std::string LobbyWindowTitle;
std::string WindowCaption;

MessageFrame LoginFrame;

plat::Int16 FirstStart;
plat::Int16 BossMode;
plat::Int16 FastMode;
plat::Int16 ReplyLimit;
plat::Int16 ReplyLimitBeforeBoss;
plat::Int16 ReplyLimitLowered;
plat::Int16 HoldCode21;
plat::Int16 g_bCanRecon;
plat::Int16 LoginSent;
plat::Int16 ChatReady;
plat::Int16 Reconnected;
plat::Int16 HandNumber;
plat::Int16 LastTileImage;
plat::FixedArray<std::string, 0, 3> ShuffleText;
plat::Int16 ShuffleTextIndex;
bool CaptionButtonsNormal;
plat::FixedArray<plat::Int16, 0, 8> AnNiuPressed;
plat::FixedArray<bool, 0, 8> AnNiuHover;

void ResetStartupState() {
  // Zero is not a usable scale: a design width of 100 times 0 gives 0, so layout has to wait until
  // start-up sets both.
  ScaleX = 0;
  ScaleY = 0;
  Account.clear();
  Password.clear();
  ServerAddress.clear();
  ServerPort = 0;
  LocationText.clear();
  // Equals kProxyDirect, so the reset state means a direct connection.
  ProxyType = 0;
  ProxyHost.clear();
  ProxyPort = 0;
  ProxyUser.clear();
  ProxyPassword.clear();
  FastModeFlag = 0;
  LobbyWindowTitle.clear();
  WindowCaption.clear();
  LoginFrame.Fill(0);
  // Reads as first table already entered, since -1 marks a first start.
  FirstStart = 0;
  BossMode = 0;
  FastMode = 0;
  ReplyLimit = 0;
  ReplyLimitBeforeBoss = 0;
  ReplyLimitLowered = 0;
  HoldCode21 = 0;
  g_bCanRecon = 0;
  LoginSent = 0;
  ChatReady = 0;
  Reconnected = 0;
  HandNumber = 0;
  // Zero is a valid tile image; no pending discard is -1.
  LastTileImage = 0;
  ShuffleText.Fill(std::string());
  ShuffleTextIndex = 0;
  CaptionButtonsNormal = false;
  AnNiuPressed.Fill(0);
  AnNiuHover.Fill(false);
}

}  // namespace mj
