/*
 * Stores the records, names and wealth of the players at the table. The reset overwrites whole
 * records with default-built ones, so no field of an earlier player stays behind.
 */
#include "data/player_info.h"

namespace mj {

plat::FixedArray<PlayerInfoRec, 0, 3> PlayerInfo;
plat::FixedArray<std::string, 0, 3> SeatNames;
plat::FixedArray<ScoreHeadRec, 0, 3> ScoreHead;
plat::FixedArray<plat::Int32, 0, 3> SeatWealth;
plat::Int16 OtherPlayerCount;
plat::Int16 SeatFrameCount;

void ResetPlayerInfoState() {
  PlayerInfo.Fill(PlayerInfoRec{});
  SeatNames.Fill("");
  ScoreHead.Fill(ScoreHeadRec{});
  SeatWealth.Fill(0);
  OtherPlayerCount = 0;
  SeatFrameCount = 0;
}

}  // namespace mj
