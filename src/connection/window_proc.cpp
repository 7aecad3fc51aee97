#include "connection/window_proc.h"

#include <cstdio>

#include "connection/frame_codec.h"
#include "connection/leave_table.h"
#include "connection/lobby_link.h"
#include "connection/reconnect.h"
#include "connection/startup.h"
#include "data/connection_state.h"
#include "data/hand_state.h"
#include "data/lobby_link_state.h"
#include "data/picture_tables.h"
#include "data/scheduler_channels.h"
#include "data/startup_state.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/start_button.h"
#include "window/table_layout.h"

namespace mj {

namespace {

// The window's own handling of what the client's procedure passes on.
int32_t DefaultWindowProc(const plat::WindowMessage& m) {
  if (m.msg == plat::kWmSysCommand && MainForm) {
    if (m.wParam == plat::kScRestore) MainForm->SetWindowState(plat::kWindowNormal);
    if (m.wParam == plat::kScMinimize) MainForm->SetWindowState(plat::kWindowMinimized);
  }
  return 0;
}

void Deliver(const plat::WindowMessage& m) {
  if (PrevWndProc)
    MainWndProc(m);
  else
    DefaultWindowProc(m);
}

void AnswerQuery() {
  if (LobbyWindowExists()) NotifyLobby(InGame ? GAME_PLAYING : GAME_IDLE);
}

// Sends the quit frame when connected, then resets the table. A second close
// or leave order that arrives during the waits is ignored.
void LeaveForLobby() {
  {
    LeaveGuard leaving;
    if (MainForm->Winsock1.State() == plat::kSockConnected) {
      WatchdogOn = 0;
      WatchdogTicks = 0;
      SendQuitTable();
    }
    ResetTable();
    NotifyLobby(GAME_IDLE);
  }
  ConnectIfPutOff();
}

void CloseOrder() {
  if (!LobbyWindowExists()) return;
  if (LoginSent) {
    NotifyLobby(GAME_LOGIN_PENDING);
  } else if (InGame) {
    NotifyLobby(GAME_PLAYING);
  } else {
    LeaveForLobby();
  }
}

}  // namespace

void ConnectOrder() {
  if (LeavingTable()) {
    ConnectAfterLeave = true;
    return;
  }
  TableWindow& form = *MainForm;
  // The order starts a new connection: a series of reconnection attempts ends;
  // the previous connection's keep-alive, its watchdog and its right to be
  // resumed end with it (the new login result grants them again).
  StopReconnection();
  form.TimerKeepAlive.SetEnabled(false);
  WatchdogOn = 0;
  WatchdogTicks = 0;
  g_bCanRecon = 0;
  TunnelOpen = -1;
  LoginSent = -1;
  if (ProxyType == kProxyDirect) {
    // A direct connection starts from empty rings and a closed socket; the
    // proxy client resets them itself.
    ResetNetBuffers();
    if (form.Winsock1.State() != plat::kSockClosed) form.Winsock1.Close();
  }
  OpenServerConnection(form);
  AwaitStartPress();
  if (form.AnNiu.Exists(kStartButton)) LoadGifResource(form.AnNiu[kStartButton], ButtonGifIds[kStartPictures]);
  form.Time_Img.SetVisible(false);
  form.Number.SetVisible(false);
}

int32_t MainWndProc(const plat::WindowMessage& m) {
  switch (m.msg) {
    case LOBBY_QUERY: AnswerQuery(); return 0;
    case LOBBY_CLOSE:
      if (!LeavingTable()) CloseOrder();
      return 0;
    case LOBBY_LEAVE:
      if (!LeavingTable()) LeaveForLobby();
      return 0;
    case LOBBY_CONNECT: ConnectOrder(); return 0;
    default: return PrevWndProc ? PrevWndProc(m) : DefaultWindowProc(m);
  }
}

void HookMainWndProc() {
  PrevWndProc = DefaultWindowProc;
  if (!TableMessageWindow) TableMessageWindow = std::make_unique<plat::MessageWindow>();
  TableMessageWindow->OnMessage = Deliver;
  if (!TableMessageWindow->Bound() && !TableMessageWindow->Bind(MainForm->Caption()))
    std::fprintf(stderr, "lobby link: the table window cannot take messages (caption %s)\n",
                 MainForm->Caption().c_str());
}

void UnhookMainWndProc() { PrevWndProc = nullptr; }

}  // namespace mj
