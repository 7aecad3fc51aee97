// The picture-resource tables: the resource id of every picture role, filled
// once at start-up by InitResourceIds and read everywhere afterwards. Loading
// an id that names no picture fails and the control keeps its picture.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// Function buttons, normal and hover picture per button: 0/1 send, 2/3 chat,
// 4/5 start, 6/7 continue, 8/9 settings, 10/11 hide, 12/13 hand records,
// 14/15 game records, 16/17 rules, 18/19 exit.
extern plat::FixedArray<plat::Int16, 0, 19> ButtonGifIds;
// Logo and the two level-change pictures.
extern plat::FixedArray<plat::Int16, 0, 2> MascotGifIds;
// Tile pictures by picture index (36 x set + 9 x suit index + rank - 1).
extern plat::FixedArray<plat::Int16, 0, 179> TileGifIds;
// Claim buttons: element 3 x button + state (buttons 0 chi, 1 peng, 2 gang,
// 3 hu, 4 pass; states 0 not offered, 1 offered, 2 under the pointer).
extern plat::FixedArray<plat::Int16, 0, 17> ClaimButtonGifIds;
// The big dice: 0..5 faces 1..6, 6..15 rolling frames.
extern plat::FixedArray<plat::Int16, 0, 15> DiceGifIds;
// Operation words of the speech balloon: 0 chi, 1 peng, 2 exposed gang,
// 3 concealed gang, 4 red-dragon gang, 5 wildcard gang, 6 one-tile gang, 7 hu.
extern plat::FixedArray<plat::Int16, 0, 7> ClaimWordGifIds;
// Faces: 0..9 male, 10..19 female.
inline constexpr int kLastFace = 19;
extern plat::FixedArray<plat::Int16, 0, kLastFace> FaceGifIds;
// Dialog buttons: 0/1 confirm, 2/3 cancel (normal, hover); 4 and 5 the sound
// options' toggles as the settings window shows them, 4 on (开启) and 5 off
// (关闭); 6/7 the voice dialects.
extern plat::FixedArray<plat::Int16, 0, 7> DialogButtonGifIds;
// Compass dials with the own wind at the bottom, by the own absolute seat
// index: 0 north, 1 west, 2 south, 3 east.
extern plat::FixedArray<plat::Int16, 0, 3> CompassGifIds;
// Small dice faces 1..6.
extern plat::FixedArray<plat::Int16, 0, 5> SmallDiceGifIds;

// An id that names no picture resource (no table holds it).
inline constexpr int kNoPictureId = 1500;

// Every table empty (0), as before InitResourceIds.
void ResetPictureTables();

}  // namespace mj
