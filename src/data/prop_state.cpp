/*
 * Holds the state that the prop plug-in host, the end-of-hand totals and the chest show share. The
 * state number decides whether the plug-in may be called, the flags carry a hand from its
 * settlement to its totals, and the remaining values drive the chest animation and labels. The
 * reset returns them together, so no flag outlives the data it refers to.
 */
#include "data/prop_state.h"

namespace mj {

plat::Int16 Prop_GameDllState;
plat::Int16 Prop_swicth;
plat::Int16 PropInitArg;
std::shared_ptr<PropComponent> PropPlugin;
plat::Int16 PropReady;
plat::Int16 TotalsPending;
plat::Int16 ScoreInfoReady;
plat::Int16 PostHandMode;
plat::Int16 PropExitAfterHand;
plat::Int16 PropShowReset;
plat::FixedArray<std::string, 0, 3> PropScoreLines;
plat::FixedArray<double, 0, 3> ChestGold;
plat::FixedArray2<std::string, 0, 1, 0, 3> ChestText;
plat::Int16 ChestPhase;
plat::Int16 OpenAnimOn;
ChestLayoutRec ChestLayout;
PropOutputRec PropOutput;
plat::Int16 TipOn;
plat::Int16 TipTicks;
plat::Int16 TipTick;
plat::FixedArray<plat::Int16, 0, 3> Prop_BaoChs;
plat::Int16 OpenAnimTick;
plat::Int16 OpenAnimTicks;
plat::FixedArray<std::string, 0, 3> ChestNames;
plat::FixedArray<float, 0, 3> ChestStep;
plat::FixedArray<double, 0, 3> ChestShown;
plat::Int16 ChestNameWidth;
plat::Int16 ChestGoldWidth;
plat::Int16 PropTotalsShown;
long long PropScoreWaitSince = -1;
long long PropShowSerial;
plat::Int16 BankHover;
PropShowControls PropControls;

void ResetPropState() {
  Prop_GameDllState = 0;
  Prop_swicth = 0;
  PropInitArg = 0;
  // Gives up this reference only; the component lives on while another shared_ptr holds it.
  PropPlugin.reset();
  PropReady = 0;
  TotalsPending = 0;
  ScoreInfoReady = 0;
  PostHandMode = 0;
  PropExitAfterHand = 0;
  PropShowReset = 0;
  PropScoreLines.Fill("");
  ChestGold.Fill(0.0);
  ChestText.Fill("");
  ChestPhase = 0;
  OpenAnimOn = 0;
  ChestLayout = ChestLayoutRec{};
  // A default-built record has output kind -1, not 0.
  PropOutput = PropOutputRec{};
  TipOn = 0;
  TipTicks = 0;
  TipTick = 0;
  // -1 means no chest picked; 0 would name a picture, since ImgProp starts at element 0.
  Prop_BaoChs.Fill(-1);
  OpenAnimTick = 0;
  OpenAnimTicks = 0;
  ChestNames.Fill("");
  ChestStep.Fill(0.0f);
  ChestShown.Fill(0.0);
  ChestNameWidth = 0;
  ChestGoldWidth = 0;
  PropTotalsShown = 0;
  PropScoreWaitSince = -1;
  PropShowSerial = 0;
  BankHover = 0;
  // Sets the pointers to null without destroying the controls, which are not owned here.
  PropControls = PropShowControls{};
}

}  // namespace mj
