// The reconnection window frmReconnect.
#pragma once

namespace mj {

// Loads the reconnection window hidden; it runs the reconnection.
void LoadFrmReconnect();

}  // namespace mj
