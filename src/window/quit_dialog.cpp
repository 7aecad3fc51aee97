/*
 * Builds the quit dialog, runs its two buttons and delays its destruction until that can be done
 * without pulling a running handler from under itself. CloseQuitDialog hides the dialog and arms a
 * timer, whose tick calls CloseNow to unload it. HandlerScope counts the button handlers in
 * progress; CloseNow does nothing while one runs, and the last to end arms the timer again.
 * ToggleQuitDialog merely hides and shows the same object.
 */
#include "window/quit_dialog.h"

#include <memory>

#include "connection/leave_table.h"
#include "connection/lobby_link.h"
#include "data/hand_state.h"
#include "data/picture_tables.h"
#include "data/prop_calls.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "platform/process.h"
#include "table/general_helpers.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/side_window.h"

namespace mj {

namespace {

constexpr double kButtonW = 65 * plat::kTwipsPerPixel;
constexpr double kButtonH = 30 * plat::kTwipsPerPixel;

SideWindow<ExitForm> g_exit;
// A close asked for while one of the dialog's handlers runs; carried out by
// the timer once none runs any more.
bool g_closePending = false;
// A count rather than a flag, because the confirm sequence handles events while it waits and
// another handler may start inside it.
int g_handlersRunning = 0;
std::unique_ptr<plat::Timer> g_closeTimer;

void CloseNow() {
  if (g_handlersRunning > 0) return;  // the last handler to end asks again
  g_closePending = false;
  g_exit.Unload();
}

void ArmClose() {
  g_closePending = true;
  if (!g_closeTimer) {
    g_closeTimer = std::make_unique<plat::Timer>(1);
    // Switched off first, so each arming gives one tick; the timer object itself is kept and
    // reused by the next ArmClose.
    g_closeTimer->OnTimer = [] {
      g_closeTimer->SetEnabled(false);
      CloseNow();
    };
  }
  g_closeTimer->SetEnabled(true);
}

struct HandlerScope {
  HandlerScope() { ++g_handlersRunning; }
  ~HandlerScope() {
    // If the tick came while the confirm handler was still waiting, CloseNow left g_closePending
    // set; the count reaching 0 here gives the close its second chance.
    if (--g_handlersRunning == 0 && g_closePending) ArmClose();
  }
};

// Someone who merely watches the table gets no warning, even during a hand.
bool WarningShown() { return InGame != 0 && WatchMode == 0; }

}  // namespace

ExitForm::ExitForm()
    : plat::Form("frmExit"),
      pbCloseMe(Make<plat::Image>(*this, "pbCloseMe")),
      pbCancel(Make<plat::Image>(*this, "pbCancel")),
      Label1(Make<plat::Label>(*this, "Label1")),
      Label2(Make<plat::Label>(*this, "Label2")) {
  SetCaption("退出");
  Move(0, 0, 300 * plat::kTwipsPerPixel, 150 * plat::kTwipsPerPixel);
  SetBackColor({255, 255, 255});
  SetPicture(plat::LoadDesignPicture("quit"));
  plat::Font font;
  font.points = 10.5;
  Label1.Move(20 * plat::kTwipsPerPixel, 40 * plat::kTwipsPerPixel, 260 * plat::kTwipsPerPixel,
              22 * plat::kTwipsPerPixel);
  Label1.SetCaption("您真的要退出吗？");
  Label1.SetFont(font);
  Label1.SetAlignment(2);
  Label2.Move(20 * plat::kTwipsPerPixel, 68 * plat::kTwipsPerPixel, 260 * plat::kTwipsPerPixel,
              22 * plat::kTwipsPerPixel);
  Label2.SetCaption("游戏正在进行，逃跑会扣分！");
  Label2.SetFont(font);
  Label2.SetForeColor({192, 0, 0});
  Label2.SetAlignment(2);
  pbCloseMe.SetStretch(true);
  pbCancel.SetStretch(true);
  pbCloseMe.Move(70 * plat::kTwipsPerPixel, 104 * plat::kTwipsPerPixel, kButtonW, kButtonH);
  pbCancel.Move(165 * plat::kTwipsPerPixel, 104 * plat::kTwipsPerPixel, kButtonW, kButtonH);
  pbCloseMe.SetMousePointer(plat::kPointerArrow);
  pbCancel.SetMousePointer(plat::kPointerArrow);
  // The scope lives in this wrapper, not in pbCloseMe_Click, so a direct call of the method is not
  // counted as a running handler.
  pbCloseMe.Click = [this](int) {
    HandlerScope running;
    pbCloseMe_Click();
  };
  pbCancel.Click = [this](int) {
    HandlerScope running;
    pbCancel_Click();
  };
}

void ExitForm::Form_Load() {
  SetOpacity(kSideWindowAlpha);
  pbCloseMe.Move(pbCloseMe.Left(), pbCloseMe.Top(), kButtonW, kButtonH);
  pbCancel.Move(pbCancel.Left(), pbCancel.Top(), kButtonW, kButtonH);
  LoadGifResource(pbCloseMe, DialogButtonGifIds[0]);
  LoadGifResource(pbCancel, DialogButtonGifIds[2]);
  Label2.SetVisible(WarningShown());
  // Decided at load, whereas the warning is set again at each display.
  if (ShuffleRunning != 0) SetPicture(nullptr);
}

void ExitForm::pbCancel_Click() {
  if (confirming_) return;
  CloseQuitDialog();
}

void ExitForm::pbCloseMe_Click() {
  if (confirming_) return;
  // Stays set for the rest of this object's life; the dialog built next starts with false.
  confirming_ = true;
  pbCloseMe.SetEnabled(false);
  pbCancel.SetEnabled(false);

  // The prop update goes out before the table is left, followed by a quarter of a second in which
  // events are still handled.
  if (PluginRuns()) {
    PropUpdataMyProp();
    WaitSeconds(0.25f);
  }
  // The quit message needs a connected socket; without one the local clean-up below still runs.
  if (MainForm && MainForm->Winsock1.State() == plat::kSockConnected) {
    WatchdogOn = 0;
    WatchdogTicks = 0;
    SendQuitTable();
  }
  EmptyLeftTable();
  // Hides the dialog at once, but the object survives until the click wrapper has ended, so
  // returning through it is still valid.
  CloseQuitDialog();

  // With no lobby window to go back to, the whole process ends here.
  if (!LobbyWindowExists()) plat::EndProcess();
  ShowLobbyWindow();
}

ExitForm& frmExit() { return g_exit.Get(); }

ExitForm* frmExitIfLoaded() { return g_exit.IfLoaded(); }

void ToggleQuitDialog() {
  // A dialog that was closed but not yet destroyed is not shown again.
  if (g_closePending && g_handlersRunning == 0) CloseNow();
  ExitForm& dialog = frmExit();
  if (dialog.Visible()) {
    dialog.Hide();
    return;
  }
  CentreOnTableWindow(dialog);
  // A hidden dialog keeps its old label state: opened before a hand and shown again during it, it
  // would lack the warning.
  dialog.Label2.SetVisible(WarningShown());
  dialog.Show();
}

void CloseQuitDialog() {
  ExitForm* dialog = g_exit.IfLoaded();
  if (!dialog) return;
  dialog->Hide();
  ArmClose();
}

// Does not look at g_handlersRunning, so it must not be called from one of the dialog's own
// handlers. The pending close and its timer go first, leaving no tick to act on a later dialog.
void UnloadQuitDialog() {
  g_closePending = false;
  if (g_closeTimer) g_closeTimer->SetEnabled(false);
  g_closeTimer.reset();
  g_exit.Unload();
}

}  // namespace mj
