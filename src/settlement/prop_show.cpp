#include "settlement/prop_show.h"

namespace mj {

// The plug-in's members: filled in by the plug-in host module. Without the
// component nothing waits and nothing is answered.
int PropCheckSendBuff() { return 0; }
void PropGetSendBuff(PropOutput& out) { out.kind = -1; }
int PropGetScoreInfo() { return 0; }
void PropInitShowNext(bool) {}
void PropRecState(int, bool, int) {}
void PropSetKeyDown(int) {}
void PropSetBankState(int) {}
void PropFixBuffPos() {}
void PropUpdataMyProp() {}

// Filled in by the plug-in host module.
void AddPropMessage(const std::string&) {}
// Filled in by the plug-in host module.
void ShowPropTip(const std::string&, const std::vector<double>&, const std::vector<double>&) {}
// Filled in by the plug-in host module.
void ResetPropShow() {}
// Filled in by the chest-show module.
void PlayBaoXiang() {}
// Filled in by the chest-show module.
void OpenBaoXiang(int) {}

}  // namespace mj
