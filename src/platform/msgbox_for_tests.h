// For tests only: the seam of src/platform/msgbox.h through which tests see
// and answer every message box. Production code never includes this header.
#pragma once

#include "platform/msgbox.h"

namespace plat {

// Sees every box, interactive or not: a recorder's answer of 0 or less means
// "the default answer".
void InstallMsgBoxRecorder(MsgBoxHandler recorder);

}  // namespace plat
