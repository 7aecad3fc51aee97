// The picture catalogue of the generator: every picture it writes, with its
// folder, name, size and drawing.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace picgen {

struct Picture {
  QString folder;  // "GIF" for the picture resources by id, "DESIGN" for the forms' pictures
  QString name;    // the decimal id, or the short design name
  QSize size;
  // Opaque pictures are written without an alpha channel (backgrounds, shaped
  // windows whose outside is marked by a key colour); the others start fully
  // transparent.
  bool opaque = false;
  std::function<void(QImage&)> draw;
};

using Catalogue = std::vector<Picture>;

// The 180 tile pictures, ids 201..380.
void addTilePictures(Catalogue& out);
// The twenty face pictures, ids 191..200 and 401..410.
void addFacePictures(Catalogue& out);
// The remaining picture resources by id: buttons, dice, compass, words, dialogs, ...
void addResourcePictures(Catalogue& out);
// The pictures of the forms' design: backgrounds, marks, balloons, skin, pointers, ...
void addDesignPictures(Catalogue& out);

// Shared drawings used by both the resources and the design pictures.
void drawCompass(QImage& img, int ownWindIndex);     // 0 north, 1 west, 2 south, 3 east
void drawDieFace(QImage& img, int pips, bool flat);  // a die showing 1..6 pips
void drawTileBack(QImage& img, bool standing);       // a back of the own seat's tiles

}  // namespace picgen
