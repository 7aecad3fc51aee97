// Reconnection after a lost connection: ReconnectServer makes one attempt, and
// the hidden reconnection window frmReconnect paces the attempts, one every
// 3 seconds, 21 at most, then gives up with the exit notice.
#pragma once

#include "data/message_frame.h"
#include "platform/controls.h"
#include "platform/timer.h"

namespace mj {

class ReconnectForm : public plat::Form {
 public:
  ReconnectForm();

  plat::Label& lbReconnect;
  plat::Label& lbTime;
  plat::Image& pbReconnect;
  plat::Image& pbCancel;
  plat::Timer TimerReconnect;  // the countdown before the retries, 1 ms
  plat::Timer TimerCount;      // one attempt every 3 s

  void Form_Load();
  void TimerReconnect_Timer();
  void TimerCount_Timer();
  void pbReconnect_Click();
  void pbCancel_Click();

 private:
  void ShowCountdown();
  void StartRetries();
};

// The reconnect frame for a login frame: code 28, the server token at 260-261
// and ResumeId at 268-271, least significant byte first; the rest as in the
// login frame, which itself stays as it is.
MessageFrame BuildReconnectFrame(const MessageFrame& login);

// One reconnection attempt: the socket is closed and opened again, directly
// (the connect channel sends the reconnect frame; the incomplete frame at the
// end of the receive ring is dropped) or through the proxy, which sends it when
// its tunnel is open.
void ReconnectServer(const MessageFrame& login);

// Loads the reconnection window hidden; its retries start at once. Does nothing
// while it is loaded.
void LoadFrmReconnect();
// The window while it is loaded, else null.
ReconnectForm* frmReconnect();
// True while a series of attempts runs.
bool ReconnectionRunning();
// Ends a series of attempts: the window's timers stop and it is unloaded. A
// proxy connect still waiting is ended too. Outside the window's own handlers
// this also frees the windows unloaded before.
void StopReconnection();

}  // namespace mj
