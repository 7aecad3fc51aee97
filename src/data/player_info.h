// The players at the table: one information record per relative seat, the
// login names of the seat-name frames by absolute seat, and the wealth values.
#pragma once

#include <string>

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

struct PlayerInfoRec {
  std::string Nickname;
  std::string FaceCode;
  plat::Byte Sex;  // 1 male, 0 female
  std::string Locality;
  double Points = 0;
  double Credit = 0;
  double Coins = 0;
  std::string LevelTitle;
  plat::Int32 LoginCount;
  plat::Int32 DropCount;
  plat::Int32 Wins;
  plat::Int32 Losses;
  std::string LoginName;
  std::string Tag;
  std::string VoiceDialect;
  std::string VoiceCode;
  plat::Byte VoicePart;
  plat::Int16 FaceUp;
  double UserId = 0;
};

struct ScoreHeadRec {
  std::string name;
  std::string PicIndex;
};

extern plat::FixedArray<PlayerInfoRec, 0, 3> PlayerInfo;
// Login names by ABSOLUTE seat index until the own seat is known.
extern plat::FixedArray<std::string, 0, 3> SeatNames;
extern plat::FixedArray<ScoreHeadRec, 0, 3> ScoreHead;
extern plat::FixedArray<plat::Int32, 0, 3> SeatWealth;
extern plat::Int16 OtherPlayerCount;
extern plat::Int16 SeatFrameCount;

void ResetPlayerInfoState();

}  // namespace mj
