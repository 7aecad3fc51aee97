/*
 * Holds the seat records and hand flags; the reset assigns a default SeatRec instead of zeros so
 * that slot images return to -1, because 0 is a real tile image.
 */
#include "data/seat_record.h"

namespace mj {

plat::FixedArray<SeatRec, 0, 3> SeatRecord;
plat::FixedArray2<plat::Int16, 1, 3, 0, 17> RevealedTiles;
plat::Int16 WildTile;
plat::Int16 DealRunning;

void ResetSeatRecords() {
  SeatRecord.Fill(SeatRec{});
  RevealedTiles.Fill(0);
  WildTile = 0;
  DealRunning = 0;
}

}  // namespace mj
