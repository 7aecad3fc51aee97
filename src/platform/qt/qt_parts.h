// Pieces of the Qt backend, installed together by InstallQtPlatform.
#pragma once

class QImage;

namespace plat {
class Picture;
}

namespace plat::qtb {

void InstallQtSockets();
void InstallQtPictures();
void InstallQtWindows();     // the window system and the message-box dialog
void InstallQtSound();       // the sound device
void InstallQtFdWatcher();   // readable sockets of the window messages
void InstallQtWeb();         // the web views' engine (loaded on first use) and the URL handler
// The decoded image behind a picture of this backend (null for others).
const QImage* ImageOf(const plat::Picture* p);

}  // namespace plat::qtb
