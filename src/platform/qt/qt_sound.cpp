// The sound device on Qt Multimedia.
#include "platform/qt/qt_parts.h"

namespace plat::qtb {

void InstallQtSound() {}

}  // namespace plat::qtb
