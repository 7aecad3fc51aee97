// Every call into the prop plug-in's object, each guarded: a plug-in that
// throws is switched off for the rest of the process and the table plays on as
// with props off. And the plug-in's shutdown, which such a failure runs.
#pragma once

#include <functional>

#include "data/message_frame.h"
#include "platform/numbers.h"

namespace mj {

class PropComponent;

// Shuts the plug-in down while it runs (state above 0); otherwise does nothing.
// Tells the component (InitExit(n)), sets the state to 0 and clears PropReady,
// stops the prop timer, the chest countdown and the opening animation, unloads
// the chest pictures loaded at run time, hides and disables ImgProp(0), and
// empties and hides the prop tip. The component object is kept. A hand whose
// end the plug-in had taken over and whose totals are not shown yet is closed
// by the next scheduler tick.
void ExitPropPlugin(plat::Int16 n);

// Guarded member calls, each made only while the plug-in runs (SetUserinfo and
// the seat-taken rec_state need only the object). A call that throws switches
// the plug-in off for the rest of the process.
bool PropSetUserinfo(int seat, int seatCode);  // false: the player was refused
void PropClearUser(int seat);
void PropRecState(int kind, bool flag, int seat);
void PropAinit();
void PropRecMsg(const MessageFrame& frame);
void PropInitShowNext(bool newHand);
void PropShowGif(bool on);
void PropSetKeyDown(int keyCode);
void PropSetBankState(int state);
void PropFixBuffPos();
void PropUpdataMyProp();

// Calls one member of the object, when there is one; false when there is none
// or the call threw (the plug-in is then off). WhileRunning makes the call only
// while the plug-in runs.
bool Guarded(const char* member, const std::function<void(PropComponent&)>& call);
bool WhileRunning(const char* member, const std::function<void(PropComponent&)>& call);

}  // namespace mj
