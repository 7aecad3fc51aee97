// Finding and starting the prop plug-in: its files beside the program, the
// library's one entry and its interface version checked before anything else
// is called, then its start (Initdll) and the chest show's layout it gives.
#pragma once

#include <memory>
#include <string>

#include "platform/picture.h"
#include "settlement/prop_component.h"

namespace mj {

// The folder the plug-in's files must lie in: plugin/tools under the program's
// own folder (never the current directory). Empty when the program's folder
// is not known as an absolute path.
std::string PropPluginFolder();
// Loads plugin/tools/Korvex.so after checking that it and its two companions
// (DIZEDA.so, Ormwick.so) are there, creates the component and checks its
// interface version. Null on any failure (the reason goes to standard error).
std::shared_ptr<PropComponent> LoadPropComponent();

// Starts the plug-in (the dispatcher calls it on a player-information frame
// while the state is 0). True when it runs; the state is then 1 or 2.
bool InitGameDll();

// A picture the plug-in hands over (PNG bytes), decoded; null when empty or
// broken.
plat::PictureRef DecodePropPicture(const PropPicture& p, const char* source);

}  // namespace mj
