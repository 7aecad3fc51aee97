#include "picture_resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
void InitPictureResources() {
  Q_INIT_RESOURCE(mj_pictures);
  Q_INIT_RESOURCE(mj_pixels);
}
