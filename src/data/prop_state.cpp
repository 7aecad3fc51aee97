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
PropShowControls PropControls;

void ResetPropState() {
  Prop_GameDllState = 0;
  Prop_swicth = 0;
  PropInitArg = 0;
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
  PropControls = PropShowControls{};
}

}  // namespace mj
