// Pieces of the Qt backend, installed together by InstallQtPlatform.
#pragma once

#include <memory>
#include <string>

class QImage;
class QPainter;
class QPointF;
class QRectF;

namespace plat {
class Picture;
class SoundDevice;
}  // namespace plat

namespace plat::qtb {

void InstallQtSockets();
void InstallQtPictures();
void InstallQtWindows();    // the window system and the message-box dialog
void InstallQtSound();      // the sound device (its module loaded on first use)
void InstallQtFdWatcher();  // readable sockets of the window messages
void InstallQtWeb();        // the web views' engine (loaded on first use) and the URL handler
// The sound device that loads its module from this path (by default, the
// program's own folder) when it is first used.
std::unique_ptr<SoundDevice> MakeQtSound(const std::string& modulePath);
// The decoded image behind a picture of this backend (null for others), made
// now if it has not been made yet.
const QImage* ImageOf(const plat::Picture* p);
// Paints a picture of this backend at its natural size with its top-left
// corner at `at`. A composed picture that has not been made is painted from
// its pieces and stays unmade.
void DrawPicture(QPainter& p, QPointF at, const plat::Picture* picture);
// QPainter::drawImage(target, image, source) on this thread alone. Qt's raster
// engine hands an image of more than about a hundred rows to its thread pool
// in pieces, which starts a thread per processor for a single repaint; drawn
// through clips of a few rows at a time, each piece stays below that size and
// the pixels are the same.
void DrawImageHere(QPainter& p, const QRectF& target, const QImage& image, const QRectF& source);

}  // namespace plat::qtb
