// The prop plug-in component as the host calls it, and its shutdown.
#pragma once

#include "data/message_frame.h"
#include "data/prop_state.h"
#include "platform/numbers.h"

namespace mj {

// The optional prop plug-in, reached by member name. Only the members the host
// calls so far are declared; the component itself is not part of this program
// yet, so PropPlugin stays empty and the state never rises above 0.
class PropComponent {
 public:
  virtual ~PropComponent() = default;
  // The plug-in shuts down; n is 1 when the table window unloads, else 0.
  virtual void InitExit(plat::Int16& n) = 0;
  // A frame meant for the plug-in (a chat frame with the plug-in marker).
  virtual void Rec_MSG(MessageFrame& frame) { (void)frame; }
};

// Shuts the plug-in down while it runs (state above 0); otherwise does nothing.
// Tells the component (InitExit(n)), sets the state to 0 and clears PropReady,
// stops the prop timer, the chest countdown and the opening animation, unloads
// the chest pictures loaded at run time, hides and disables ImgProp(0), and
// empties and hides the prop tip. The component object is kept.
void ExitPropPlugin(plat::Int16 n);

}  // namespace mj
