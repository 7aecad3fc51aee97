// Leaving the table without ending the process: the quit frame to the server
// and the reset to idle, after which the client waits for the lobby's next
// connect order.
#pragma once

namespace mj {

// Writes the quit frame (code 16, the own seat code, nothing else) straight to
// the socket, stops the scheduler and the keep-alive, waits 0.4 s (0.8 s after
// a reconnection) handling events, forbids reconnecting and hides the seat
// shuffle. The caller checks first that the socket is connected.
void SendQuitTable();

// Leaves the table and returns to idle: stops the scheduler, closes the socket,
// forgets the seats and players, clears the captions, balloons and chat, shuts
// the prop plug-in down and minimises the table window. The tiles stay; callers
// that clear them run ResetTableState and ClearTable afterwards.
void ResetTable();

// The steps back to the lobby. Each caller keeps its own order of them:
// leaving by the quit dialog or the start button empties the table first and
// ends the process when there is no lobby window to go back to; a reconnection
// given up and a silent server show the lobby first, then empty the table.
// Empties the left table: the next hand unprepared, ResetTable, the hand's
// table state and the table's pictures.
void EmptyLeftTable();
// Minimises the table window and brings the lobby window back.
void ShowLobbyWindow();

// True while a leave runs (SendQuitTable, ResetTable, or a lobby order that
// runs both). Their waits handle events, so lobby orders can arrive meanwhile.
bool LeavingTable();

// Marks a leave as running for the guard's lifetime (also when an error
// unwinds it).
class LeaveGuard {
 public:
  LeaveGuard();
  ~LeaveGuard();
  LeaveGuard(const LeaveGuard&) = delete;
  LeaveGuard& operator=(const LeaveGuard&) = delete;
};

// Once no leave runs any more: carries out a connect order that arrived during
// the leave. Each leave calls it after its guard has ended.
void ConnectIfPutOff();

}  // namespace mj
