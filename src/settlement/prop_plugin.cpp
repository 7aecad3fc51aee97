#include "settlement/prop_plugin.h"

#include <algorithm>

#include "data/prop_calls.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "platform/text.h"
#include "settlement/prop_show.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/system_lines.h"
#include "window/talk_form.h"

namespace mj {

void ResetPropShow() {
  // Repeated calls do nothing until PropShowReset is back at 0.
  if (PropShowReset) return;
  PropShowReset = -1;
  if (auto* pictures = PropControls.ImgProp) {
    for (long long i = 0; i <= pictures->UBound(); ++i) {
      if (!pictures->Exists(i)) continue;
      plat::Image& chest = (*pictures)[i];
      if (chest.Visible() || chest.Enabled()) {
        chest.SetVisible(false);
        chest.SetEnabled(false);
      }
    }
  }
  if (auto* tip = PropControls.LbProp; tip && tip->Visible()) {
    tip->SetCaption("");
    tip->SetVisible(false);
  }
  PropInitShowNext(true);
  PropScoreLines.Fill("");
  ChestGold.Fill(0.0);
  // Lets ClosePropHand show totals again for the next hand.
  PropTotalsShown = 0;
}

void AddPropMessage(const std::string& text) {
  AddToChatLog(text);
  ShiftInSystemLine(plat::Left(text, kSystemLineChars), FreeLine::kNoEntry);
}

void ShowPropTip(const std::string& text, const std::vector<int32_t>& geometry, const std::array<int32_t, 5>& params) {
  plat::Label* tip = PropControls.LbProp;
  if (!tip || geometry.size() != 4) return;
  tip->SetVisible(false);
  tip->Move(geometry[2], geometry[3], geometry[0], geometry[1]);
  plat::Font font = tip->Font();
  if (params[2] > 0) font.points = params[2];
  tip->SetFont(font);
  tip->SetForeColor(plat::ColorOfValue(static_cast<uint32_t>(params[3])));
  tip->SetAlignment(params[4] >= 0 && params[4] <= 2 ? params[4] : 0);
  tip->SetCaption(text);
  tip->SetVisible(true);
  tip->ZOrder(0);
  if (params[0] > 0 && params[1] > 0 && PropControls.TimerProp) {
    PropControls.TimerProp->SetInterval(params[0]);
    TipTicks = static_cast<int16_t>(std::min<int32_t>(params[1], 32767));
    TipTick = 0;
    TipOn = -1;
    PropControls.TimerProp->SetEnabled(true);
  }
}

void TimerProp_Timer() {
  plat::Timer* timer = PropControls.TimerProp;
  if (!timer) return;
  // The timer is off while a tick is handled, and each path decides about the next one: an expired
  // tip leaves it off, the last line turns it on again.
  timer->SetEnabled(false);
  // The opening animation shares this timer and goes first; a tip's ticks do not advance while it
  // runs.
  if (OpenAnimOn) {
    OpenAnimationTick();
    return;
  }
  if (TipOn) {
    TipTick = TipTick + 1;
    if (TipTick >= TipTicks) {
      if (PropControls.LbProp) {
        PropControls.LbProp->SetCaption("");
        PropControls.LbProp->SetVisible(false);
      }
      TipTick = 0;
      TipOn = 0;
      return;
    }
  }
  timer->SetEnabled(true);
}

void Bank_Click() { PropSetBankState(0); }

void Bank_MouseMove() {
  // Mouse moves come in a stream, so the flag makes sure the hover picture is loaded once per
  // visit; BankHoverOff clears it.
  if (BankHover || !MainForm) return;
  LoadGifResource(MainForm->Bank, kBankHoverPicture);
  BankHover = -1;
}

void WirePropControls(TableWindow& form) {
  // These pointers lead into the form, so the form has to outlive their use. Wire the controls
  // before InitGameDll: without them LoadChestPictures returns having prepared no images.
  PropControls = {&form.ImgProp, &form.LbProp, &form.TimerProp};
  form.TimerProp.OnTimer = [] { TimerProp_Timer(); };
  form.ImgProp[0].Click = [](int index) { ImgProp_Click(index); };
  form.Bank.Click = [](int) { Bank_Click(); };
  form.Bank.MouseMove = [](int, const plat::MouseArgs&) { Bank_MouseMove(); };
}

}  // namespace mj
