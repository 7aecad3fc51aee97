#include "settlement/prop_plugin.h"

namespace mj {

void ExitPropPlugin(plat::Int16 n) {
  if (Prop_GameDllState <= 0) return;

  // Hold the object for the call: the plug-in may run handlers that drop it.
  if (std::shared_ptr<PropComponent> plugin = PropPlugin) {
    plat::Int16 arg = n;
    plugin->InitExit(arg);
  }

  Prop_GameDllState = 0;
  PropReady = 0;

  if (PropControls.TimerProp) PropControls.TimerProp->SetEnabled(false);
  ChestPhase = 0;
  OpenAnimOn = 0;

  if (auto* pictures = PropControls.ImgProp) {
    for (long long i = pictures->UBound(); i >= 1; --i)
      if (pictures->Exists(i)) pictures->Unload(i);
    plat::Image& first = (*pictures)[0];
    first.SetVisible(false);
    first.SetEnabled(false);
  }

  if (auto* tip = PropControls.LbProp) {
    tip->SetCaption("");
    tip->SetVisible(false);
  }
}

}  // namespace mj
