// The client's picture of the four seats: one record per relative seat (0 own or
// followed seat at the bottom, 1 left, 2 top, 3 right), each with its 18 tile slots.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// One tile kind: suit bit x 16 + rank. Suit bits 1 honours, 2 "条", 4 "万", 8 "筒".
using TileCode = int16_t;
// One seat as one bit: 8 east, 4 south, 2 west, 1 north (15 is all four).
using SeatCode = uint8_t;

enum : int16_t {
  kSlotEmpty = 0,
  kSlotConcealed = 1,
  kSlotChi = 2,
  kSlotPeng = 3,
  kSlotExposedGang = 4,
  kSlotConcealedGang = 5,
  kSlotAddedGang = 6,
};

struct TileSlot {
  plat::Int16 state;       // kSlot...
  plat::Int16 tile;        // TileCode; for another seat's concealed tiles whatever was stored last
  plat::Int16 image = -1;  // tile image 0..135, -1 none
};

struct SeatRec {
  std::string name;  // login name of the player at this place
  plat::Int32 HandResult;
  plat::Byte SeatCode;
  plat::Int16 Dealer;              // -1 when this seat deals the hand
  plat::Int16 PileX, PileY;        // next discard in the pile
  plat::Int16 PileRowX, PileRowY;  // where each pile row starts
  plat::Int16 HandX, HandY;        // origin of the tile row
  plat::FixedArray<TileSlot, 0, 17> Slot;
  plat::Int16 MeldEnd;
  plat::Int16 FirstConcealed;
  plat::Int16 ConcealedCount;
  plat::Int16 RedDragonSetAside;
  plat::Int16 WildSetAside;
};

extern plat::FixedArray<SeatRec, 0, 3> SeatRecord;

// The other seats' concealed tiles as the end-of-hand reveal reports them.
extern plat::FixedArray2<plat::Int16, 1, 3, 0, 17> RevealedTiles;

// The hand's wild tile as the hand header names it (-1 after the table reset).
extern plat::Int16 WildTile;
// -1 while the deal runs (from the table reset to the fifth single draw), 0 after.
// Kept apart from the wild tile, which the hand header stores after the reset.
extern plat::Int16 DealRunning;

// Everything in this header back to its start value (zero, images -1).
void ResetSeatRecords();

}  // namespace mj
