#include "watch/watch_seating.h"

#include <cstdio>

#include "connection/hand_start_msg.h"
#include "connection/lobby_link.h"
#include "connection/player_info_msg.h"
#include "data/hand_start_state.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/table_geometry_state.h"
#include "platform/process.h"
#include "platform/text.h"
#include "settlement/record_boards.h"
#include "table/hand_setup.h"
#include "table/picture_resources.h"
#include "table/table_model.h"
#include "window/main_form.h"

namespace mj {

namespace {

int SlotSeat(int slot) { return WatchInfoFrames(slot, kSeatAt) & 15; }
// A slot is in use while its message code is not 0.
bool SlotUsed(int slot) { return WatchInfoFrames(slot, kCodeAt) != 0; }

void CopyIntoSlot(int slot, const MessageFrame& frame) {
  for (int i = 0; i < kFrameSize; ++i) WatchInfoFrames(slot, i) = frame[i];
}

MessageFrame SlotFrame(int slot) {
  MessageFrame f;
  for (int i = 0; i < kFrameSize; ++i) f[i] = WatchInfoFrames(slot, i);
  return f;
}

// The relative seat of seat code c seen from the followed seat own; -1 for a
// code that is no seat or is the followed seat's own.
int SeatAround(int own, int c) {
  if (c == 2 * own || (own == 8 && c == 1)) return 3;
  if (own == 4 * c || c == 4 * own) return 2;
  if (own == 2 * c || (own == 1 && c == 8)) return 1;
  return -1;
}

void ShowSeat(TableWindow& form, int s) {
  const PlayerInfoRec& p = PlayerInfo[s];
  const int f = FaceIndex(p.FaceCode);
  LoadGifResource(form.Tou[s], FaceGifIds[f]);
  form.Nid[s].SetCaption("[" + p.Tag + "] " + p.Nickname);
  form.Cash[s].SetCaption(plat::NumberText(p.Coins) + "金币");
  form.Level[s].SetCaption(p.LevelTitle);
  ScoreHead[s].name = p.Nickname;
  ScoreHead[s].PicIndex = std::to_string(f);
  ShowSeatOnRecordBoards(s, p.Nickname, FaceGifIds[f]);
}

}  // namespace

bool StoreWatchInfoFrame(const MessageFrame& frame) {
  const int seat = frame[kSeatAt] & 15;
  if (seat != 0)
    for (int slot = 0; slot <= 3; ++slot)
      if (SlotUsed(slot) && SlotSeat(slot) == seat) {
        CopyIntoSlot(slot, frame);  // a frame sent again replaces the earlier one
        return false;
      }
  for (int slot = 0; slot <= 3; ++slot) {
    if (SlotUsed(slot)) continue;
    CopyIntoSlot(slot, frame);
    return slot == 3;
  }
  std::fprintf(stderr, "watch: a fifth player-information frame (seat %d) is dropped\n", seat);
  return false;
}

bool SetWatchWallCursors(int dealer, int d0, int d1) {
  if (d0 < 0 || d0 > kLastWatchWallDice || d1 < 0) return false;
  // The same break of the wall as a hand start's, from two values instead of four.
  const WallCursors c = ComputeWallCursors(dealer, d0, 0, d1, 0);
  WallHead = c.head;
  WallTail = c.tail;
  return true;
}

void SeatTablePlayers() {
  TableWindow& form = *MainForm;
  plat::FixedArray<PlayerInfoRec, 0, 3> parsed;
  for (int k = 0; k <= 3; ++k) ParseUserInfo(parsed[k], SlotFrame(k));

  int followed = -1;
  for (int k = 0; k <= 3 && followed < 0; ++k)
    if (parsed[k].UserId == PlayerInfo[0].UserId) followed = k;
  if (followed < 0) {
    std::fprintf(stderr, "watch: the followed player (id %.0f) is not at the table\n",
                 static_cast<double>(PlayerInfo[0].UserId));
    RestoreLobbyWindow();
    plat::EndProcess();
    return;
  }

  SeatRecord[0].SeatCode = SlotSeat(followed);
  SeatRecord[0].name = parsed[followed].LoginName;
  ShowCompass();
  PlayerInfo[0] = parsed[followed];
  const int own = SeatRecord[0].SeatCode;
  for (int j = 0; j <= 3; ++j) {
    WatchInfoFrames(j, kSeatAt) = static_cast<uint8_t>(SlotSeat(j));
    const int c = SlotSeat(j);
    const int r = SeatAround(own, c);
    if (r < 0) continue;  // no seat, or the followed player's own
    SeatRecord[r].SeatCode = c;
    SeatRecord[r].name = parsed[j].LoginName;
    PlayerInfo[r] = parsed[j];  // of two slots with one code the later is seated
  }

  // Before any hand header there is no dealer: 0 names no seat.
  if (WatchDealerSeat != 0)
    for (int i = 0; i <= 3; ++i) {
      if (SeatRecord[i].SeatCode != WatchDealerSeat) continue;
      SeatRecord[i].Dealer = -1;
      SetWatchWallCursors(i, WatchDice[0], WatchDice[1]);
      break;
    }

  for (int s = 0; s <= 3; ++s) ShowSeat(form, s);
}

}  // namespace mj
