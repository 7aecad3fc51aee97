/*
 * Takes the client from a table back to idle while the process keeps running. SendQuitTable tells
 * the server, and ResetTable then drops the connection and everything known about the table; both
 * stop the scheduler first. Both also handle events while they wait, so a connect order can arrive
 * in the middle of a leave. LeaveDepth marks that period, and ConnectIfPutOff carries out the
 * postponed order once the outermost leave has ended.
 */
#include "connection/leave_table.h"

#include "connection/lobby_link.h"
#include "connection/players_leaving_msg.h"
#include "connection/proxy_connect.h"
#include "connection/reconnect.h"
#include "connection/window_proc.h"
#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/lobby_link_state.h"
#include "data/message_codes.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/startup_state.h"
#include "data/table_state.h"
#include "platform/event_loop.h"
#include "settlement/prop_output.h"
#include "settlement/prop_plugin.h"
#include "settlement/record_boards.h"
#include "table/general_helpers.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/start_button.h"
#include "window/system_lines.h"
#include "window/table_layout.h"
#include "window/talk_form.h"

namespace mj {

namespace {

// How long the socket may take to report itself closed before the wait looks again.
constexpr int64_t kCloseCheckMs = 50;

void StopScheduler(TableWindow& form) {
  SendOn = 0;
  ReceiveOn = 0;
  ConnectOn = 0;
  WatchdogOn = 0;
  WatchdogTicks = 0;
  ReplyCountdownOn = 0;
  ContinueCountdownOn = 0;
  BalloonOn = 0;
  form.TimerBong.SetEnabled(false);
  form.TimerKeepAlive.SetEnabled(false);
}

// Calls f for each of the seats 0 to 3 that has a control in the array; missing elements are
// skipped.
template <typename T, typename F>
void ForSeats(plat::ControlArray<T>& array, F&& f) {
  for (int i = 0; i <= 3; ++i)
    if (array.Exists(i)) f(array[i]);
}

void ForgetPlayers() {
  for (int i = 0; i <= 3; ++i) {
    ClearSeatDisplay(i);
    ClearSeatRecords(i);
    // ClearSeatRecords leaves the seat code alone. With code 0, RouteSeatField routes no frame as
    // the own short record until MapSeatsFromNames gives out codes again.
    SeatRecord[i].SeatCode = 0;
  }
}

}  // namespace

// A depth rather than a flag, so that a leave nested in another does not end the outer one: 0, 1,
// 2, 1 still counts as leaving.
LeaveGuard::LeaveGuard() { ++LeaveDepth; }
LeaveGuard::~LeaveGuard() { --LeaveDepth; }

bool LeavingTable() { return LeaveDepth > 0; }

void ConnectIfPutOff() {
  if (LeaveDepth > 0 || !ConnectAfterLeave) return;
  // Cleared before the call, so one postponed order is carried out once even if ConnectOrder leads
  // back here.
  ConnectAfterLeave = false;
  ConnectOrder();
}

void SendQuitTable() {
  {
    // The block ends the guard before ConnectIfPutOff runs; inside it the depth would still be
    // above 0 and the order would stay put off.
    LeaveGuard leaving;
    TableWindow& form = *MainForm;
    MessageFrame quit;
    quit.Fill(0);
    quit[kCodeAt] = MSG_TABLE_STATUS;
    // ResetTable zeroes this code, so the quit frame has to go out before the reset.
    quit[kSeatAt] = SeatRecord[0].SeatCode;
    StopScheduler(form);
    form.Winsock1.SendData(quit.data(), kFrameSize);
    WaitSeconds(Reconnected ? 0.8f : 0.4f);
    g_bCanRecon = 0;
    HideSeatShuffle(form, true);
  }
  ConnectIfPutOff();
}

void EmptyLeftTable() {
  NextHandPrepared = 0;
  ResetTable();
  ResetTableState();
  ClearTable();
}

void ShowLobbyWindow() {
  if (MainForm) MainForm->SetWindowState(plat::kWindowMinimized);
  // May end the process, in which case nothing after this call runs.
  RestoreLobbyWindow();
}

void ResetTable() {
  {
    LeaveGuard leaving;
    TableWindow& form = *MainForm;
    InGame = 0;
    // A player who left is never rejoined.
    g_bCanRecon = 0;
    StopReconnection();
    AnNiuPressed[kStartButton] = -1;  // counts as used until the next connect order
    StopScheduler(form);
    ClearSystemLines();
    HoldCode21 = 0;
    HeldPlayerLeftFrames.clear();

    // An attempt through the proxy ends with the table, unannounced.
    CancelProxyConnect();
    form.Winsock1.Close();
    LoginSent = 0;
    // Events must be handled for the socket to leave the connected state. The second check skips
    // the pause when they have just done that.
    while (form.Winsock1.State() == plat::kSockConnected) {
      plat::DoEvents();
      if (form.Winsock1.State() == plat::kSockConnected) plat::Backend().WaitForEvents(plat::NowMs() + kCloseCheckMs);
    }

    // Comes after the wait, so that seat data written by events handled there is forgotten too.
    ForgetPlayers();
    ClearRecordBoards();
    ForSeats(form.Speak, [](plat::Image& c) { c.SetVisible(false); });
    form.Words.SetVisible(false);

    OtherPlayerCount = 0;
    InGame = 0;
    TimeoutCount = 0;
    NextHandPrepared = 0;
    MustLeave = 0;
    if (PluginRuns()) ExitPropPlugin(0);
    PropTableLeft();
    form.lbwealth.SetCaption("0");
    form.lbwealth.SetVisible(false);
    form.Imgwealth.SetVisible(false);
    for (int i = 0; i <= 3; ++i) SeatWealth[i] = 0;
    form.Chat.SetText("");
    // The next table must not show this one's chat.
    if (TalkForm* talk = TalkIfLoaded()) talk->Text1.Clear();
    // Nor start its table state from this one's offsets.
    ResetTableStateGroup();
    form.SetWindowState(plat::kWindowMinimized);
    HandNumber = 0;
  }
  ConnectIfPutOff();
}

}  // namespace mj
