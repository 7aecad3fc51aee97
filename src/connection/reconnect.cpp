/*
 * Runs a series of reconnection attempts, paced by the two timers of a window. Loading the window
 * starts TimerReconnect, whose first tick hands over to TimerCount; each tick of that one ends the
 * series on success, gives up, or calls ReconnectServer for another attempt. ReconnectServer only
 * starts the connection: the scheduler's connect channel or the proxy client finishes it, and the
 * next tick reads the outcome from the socket state, TunnelOpen and OpeningConnection.
 */
#include "connection/reconnect.h"

#include <memory>
#include <vector>

#include "connection/exit_notice.h"
#include "connection/frame_codec.h"
#include "connection/leave_table.h"
#include "connection/lobby_link.h"
#include "connection/proxy_connect.h"
#include "data/connection_state.h"
#include "data/hand_state.h"
#include "data/message_codes.h"
#include "data/picture_tables.h"
#include "data/scheduler_channels.h"
#include "data/startup_state.h"
#include "platform/event_loop.h"
#include "platform/text.h"
#include "platform/unloaded_forms.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/side_window.h"
#include "window/system_lines.h"

namespace mj {

namespace {

constexpr int kAttemptMs = 3000;
constexpr int kMaxAttempts = 21;
using plat::kTwipsPerPixel;
constexpr double kButtonW = 65 * kTwipsPerPixel;
constexpr double kButtonH = 30 * kTwipsPerPixel;
const char* const kGiveUpText = "网络已断开,请退出大厅重新登陆游戏";

std::unique_ptr<ReconnectForm> g_window;
// Unloaded windows whose handler may still be running; they go at the next load.
plat::UnloadedForms<ReconnectForm> g_unloaded;
using HandlerScope = plat::UnloadedForms<ReconnectForm>::HandlerScope;

using plat::Make;

// Often called from a handler of the window itself, so the window is not destroyed here but handed
// to g_unloaded. Its timers stop first, because the object lives on for a while and must not start
// another attempt.
void UnloadFrmReconnect() {
  if (!g_window) return;
  g_window->TimerReconnect.SetEnabled(false);
  g_window->TimerCount.SetEnabled(false);
  g_window->Hide();
  g_unloaded.Keep(std::move(g_window));
}

// The table is left for the lobby, as after a lost game.
void LeaveForLobby() {
  ShowLobbyWindow();
  EmptyLeftTable();
}

}  // namespace

ReconnectForm::ReconnectForm()
    : plat::Form("frmReconnect"),
      lbReconnect(Make<plat::Label>(*this, "lbReconnect")),
      lbTime(Make<plat::Label>(*this, "lbTime")),
      pbReconnect(Make<plat::Image>(*this, "pbReconnect")),
      pbCancel(Make<plat::Image>(*this, "pbCancel")),
      TimerReconnect(1),
      TimerCount(kAttemptMs) {
  Move(0, 0, 300 * kTwipsPerPixel, 140 * kTwipsPerPixel);
  SetBackColor({255, 255, 255});
  lbReconnect.Move(20 * kTwipsPerPixel, 20 * kTwipsPerPixel, 260 * kTwipsPerPixel, 30 * kTwipsPerPixel);
  lbReconnect.SetCaption("发现网络断开，需要重连吗？");
  lbTime.Move(20 * kTwipsPerPixel, 55 * kTwipsPerPixel, 260 * kTwipsPerPixel, 30 * kTwipsPerPixel);
  pbReconnect.SetStretch(true);
  pbCancel.SetStretch(true);
  pbReconnect.Move(50 * kTwipsPerPixel, 95 * kTwipsPerPixel, kButtonW, kButtonH);
  pbCancel.Move(180 * kTwipsPerPixel, 95 * kTwipsPerPixel, kButtonW, kButtonH);
  pbReconnect.Click = [this](int) {
    // Marks a handler as running, so that ReleaseIfIdle does not free this window while its own
    // code is still on the stack.
    HandlerScope running(g_unloaded);
    pbReconnect_Click();
  };
  pbCancel.Click = [this](int) {
    HandlerScope running(g_unloaded);
    pbCancel_Click();
  };
  TimerReconnect.OnTimer = [this] {
    HandlerScope running(g_unloaded);
    TimerReconnect_Timer();
  };
  TimerCount.OnTimer = [this] {
    HandlerScope running(g_unloaded);
    TimerCount_Timer();
  };
}

void ReconnectForm::ShowCountdown() {
  lbTime.SetCaption(plat::NumberText(static_cast<long long>(ReconnectCountdown)) + " 秒后自动重连");
}

void ReconnectForm::StartRetries() {
  TimerReconnect.SetEnabled(false);
  ReconnectCountdown = 0;
  ShowCountdown();
  TimerCount.SetEnabled(true);
  Hide();
}

void ReconnectForm::Form_Load() {
  SetOpacity(kSideWindowAlpha);
  pbReconnect.Move(pbReconnect.Left(), pbReconnect.Top(), kButtonW, kButtonH);
  pbCancel.Move(pbCancel.Left(), pbCancel.Top(), kButtonW, kButtonH);
  LoadGifResource(pbReconnect, DialogButtonGifIds[0]);
  LoadGifResource(pbCancel, DialogButtonGifIds[2]);
  ReconnectAttempts = 0;
  // Starting from 0, the first tick of TimerReconnect counts down to -1, which is below 1, and
  // StartRetries runs at once.
  ReconnectCountdown = 0;
  ShowCountdown();
  TimerReconnect.SetEnabled(true);
  TimerCount.SetEnabled(false);
}

void ReconnectForm::TimerReconnect_Timer() {
  ReconnectCountdown = ReconnectCountdown - 1;
  ShowCountdown();
  if (ReconnectCountdown < 1) StartRetries();
}

void ReconnectForm::pbReconnect_Click() { StartRetries(); }

// Without a connection, cancelling also leaves the table for the lobby; if the socket is
// connected, only the window goes and play can continue.
void ReconnectForm::pbCancel_Click() {
  if (MainForm->Winsock1.State() != plat::kSockConnected) {
    UnloadFrmReconnect();
    LeaveForLobby();
    return;
  }
  UnloadFrmReconnect();
}

void ReconnectForm::TimerCount_Timer() {
  TableWindow& form = *MainForm;
  // An attempt has succeeded once the frame is out on an open connection.
  if (form.Winsock1.State() == plat::kSockConnected && TunnelOpen && !OpeningConnection) {
    UnloadFrmReconnect();
    return;
  }
  // Tested before the count goes up: ticks 1 to 21 each make an attempt, and tick 22 finds 21 and
  // gives up. The last attempt thus gets its full 3 seconds too.
  if (ReconnectAttempts >= kMaxAttempts) {
    UnloadFrmReconnect();
    if (ProxyType == kProxySocks5) CancelProxyConnect();
    LeaveForLobby();
    ShowExitNotice(kGiveUpText);
    return;
  }
  ReconnectAttempts = ReconnectAttempts + 1;
  ReconnectServer(LoginFrame);
}

MessageFrame BuildReconnectFrame(const MessageFrame& login) {
  MessageFrame frame = login;
  frame[kCodeAt] = MSG_RECONNECT;
  frame[kTokenAt] = ServerToken[0];
  frame[kTokenAt + 1] = ServerToken[1];
  const uint32_t id = ResumeId;
  // Shifts by 0, 8, 16 and 24 bits: an id of 0x01020304 is stored as 04 03 02 01, whatever the
  // byte order of the machine.
  for (int k = 0; k < 4; ++k) frame[kResumeIdAt + k] = static_cast<uint8_t>(id >> (8 * k));
  return frame;
}

void ReconnectServer(const MessageFrame& login) {
  TableWindow& form = *MainForm;
  ShowSystemLines("正在重新连接服务器...");
  ConnectFrame = BuildReconnectFrame(login);
  // A direct connection has no tunnel to wait for, so it counts as open from the start; on the
  // proxy path ConnectViaProxy sets this back to 0.
  TunnelOpen = -1;
  form.Winsock1.Close();
  if (ProxyType == kProxyDirect) {
    // Whole frames already received and frames waiting to be sent stay; a
    // frame cut off by the loss would shift every frame of the new stream.
    DropPartialFrame();
    // Stays true until the connect channel has sent ConnectFrame. Until then TimerCount_Timer does
    // not count the attempt as a success, even if the socket is already connected.
    OpeningConnection = true;
    ConnectStartedMs = plat::NowMs();
    form.Winsock1.Connect();
    ConnectOn = -1;
    ConnectTicks = 0;
  } else if (ProxyType == kProxySocks5) {
    // The connect channel sends ConnectFrame as soon as the socket is connected, which here would
    // mean to the proxy, in the middle of its handshake.
    ConnectOn = 0;
    ConnectViaProxy(form.Winsock1);
  }
}

void LoadFrmReconnect() {
  // A second loss reported during a series changes nothing: the running window keeps its attempt
  // count and its timers.
  if (g_window) return;
  g_unloaded.ReleaseIfIdle();
  g_window = std::make_unique<ReconnectForm>();
  g_window->Form_Load();
}

ReconnectForm* frmReconnect() { return g_window.get(); }

bool ReconnectionRunning() {
  return g_window && (g_window->TimerCount.Enabled() || g_window->TimerReconnect.Enabled());
}

void StopReconnection() {
  // Without a loaded window no series is running, and a proxy connect in progress, such as the
  // first connection's, is left alone.
  if (g_window) {
    UnloadFrmReconnect();
    if (ProxyType == kProxySocks5) CancelProxyConnect();
  }
  // Windows unloaded earlier go as soon as none of their handlers runs.
  g_unloaded.ReleaseIfIdle();
}

}  // namespace mj
