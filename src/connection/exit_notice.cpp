#include "connection/exit_notice.h"

#include <vector>

#include "connection/leave_table.h"
#include "connection/lobby_link.h"
#include "data/hand_state.h"
#include "data/picture_tables.h"
#include "data/seating_state.h"
#include "platform/process.h"
#include "platform/unloaded_forms.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/side_window.h"

namespace mj {

namespace {

using plat::kTwipsPerPixel;
constexpr double kButtonW = 70 * kTwipsPerPixel;
constexpr double kButtonH = 30 * kTwipsPerPixel;

std::unique_ptr<OtherExitForm> g_notice;
// Unloaded notices whose click handler may still be running; they go at the
// next load.
plat::UnloadedForms<OtherExitForm> g_unloaded;
using HandlerScope = plat::UnloadedForms<OtherExitForm>::HandlerScope;

using plat::Make;

}  // namespace

OtherExitForm::OtherExitForm()
    : plat::Form("frmOtherExit"),
      Label1(Make<plat::Label>(*this, "Label1")),
      imgOK(Make<plat::Image>(*this, "imgOK")),
      imgCancel(Make<plat::Image>(*this, "imgCancel")) {
  Move(0, 0, 300 * kTwipsPerPixel, 140 * kTwipsPerPixel);
  SetCaption("退出");
  SetBackColor({255, 255, 255});
  Label1.Move(20 * kTwipsPerPixel, 20 * kTwipsPerPixel, 260 * kTwipsPerPixel, 60 * kTwipsPerPixel);
  Label1.SetAlignment(2);
  imgOK.SetStretch(true);
  imgCancel.SetStretch(true);
  imgOK.Move(50 * kTwipsPerPixel, 95 * kTwipsPerPixel, kButtonW, kButtonH);
  imgCancel.Move(180 * kTwipsPerPixel, 95 * kTwipsPerPixel, kButtonW, kButtonH);
  // The scope marks a handler as running, so the form and this lambda outlive the unload inside
  // imgOK_Click.
  imgOK.Click = [this](int) {
    HandlerScope running(g_unloaded);
    imgOK_Click();
  };
  imgCancel.Click = [this](int) {
    HandlerScope running(g_unloaded);
    imgCancel_Click();
  };
}

void OtherExitForm::Form_Load() {
  SetOpacity(kSideWindowAlpha);
  imgOK.Move(imgOK.Left(), imgOK.Top(), kButtonW, kButtonH);
  imgCancel.Move(imgCancel.Left(), imgCancel.Top(), kButtonW, kButtonH);
  LoadGifResource(imgOK, DialogButtonGifIds[0]);
  LoadGifResource(imgCancel, DialogButtonGifIds[2]);
}

void OtherExitForm::imgOK_Click() {
  if (InGame) return;
  NextHandPrepared = 0;
  ResetTable();
  ResetTableState();
  ClearTable();
  UnloadFrmOtherExit();
  // Without a lobby window there is nothing to return to; the steps below run only when one
  // exists.
  if (!LobbyWindowExists()) plat::EndProcess();
  MainForm->SetWindowState(plat::kWindowMinimized);
  RestoreLobbyWindow();
}

void OtherExitForm::imgCancel_Click() {
  if (InGame) return;
  MustLeave = -1;  // the start button now leaves the table
  MainForm->SetWindowState(plat::kWindowNormal);
  UnloadFrmOtherExit();
}

OtherExitForm* frmOtherExit() { return g_notice.get(); }

// A call while the notice is loaded replaces its text and centres it again; no second dialog
// opens.
void ShowExitNotice(const std::string& text) {
  if (!g_notice) {
    g_unloaded.ReleaseIfIdle();
    g_notice = std::make_unique<OtherExitForm>();
    g_notice->Form_Load();
  }
  OtherExitForm& notice = *g_notice;
  notice.Label1.SetCaption(text);
  const TableWindow& table = *MainForm;
  // Over a table 800 pixels wide, the 300-pixel notice starts (800 - 300) / 2 = 250 pixels from
  // the table's left edge.
  notice.Move(table.Left() + (table.Width() - notice.Width()) / 2,
              table.Top() + (table.Height() - notice.Height()) / 2);
  notice.SetStayOnTop(true);
  notice.Show();
}

void UnloadFrmOtherExit() {
  if (!g_notice) return;
  g_notice->Hide();
  // The move leaves g_notice null, so frmOtherExit reports no notice at once and a repeated unload
  // does nothing.
  g_unloaded.Keep(std::move(g_notice));
}

}  // namespace mj
