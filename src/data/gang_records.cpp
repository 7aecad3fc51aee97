/*
 * Defines the gang tables and counters and puts them back to zero together, so that no count from
 * an earlier hand is read as a current one.
 */
#include "data/gang_records.h"

namespace mj {

// 27 cells per seat: three sections of 1 + 4 x 2 = 9.
plat::FixedArray2<plat::Int16, 0, 3, 0, 26> GangRecord;
plat::FixedArray2<plat::Int16, 0, 3, 0, 12> GangInGangRecord;
plat::FixedArray2<plat::Int16, 0, 3, 0, 17> GangPayRecord;
plat::FixedArray2<plat::Int16, 0, 3, 0, 12> AddedGangRecord;
plat::Int16 DrawnHand;
plat::Int16 SingleDrawCount;
plat::Byte ExtraTileCount;

void ResetGangRecords() {
  GangRecord.Fill(0);
  GangInGangRecord.Fill(0);
  GangPayRecord.Fill(0);
  AddedGangRecord.Fill(0);
  DrawnHand = 0;
  SingleDrawCount = 0;
  ExtraTileCount = 0;
}

}  // namespace mj
