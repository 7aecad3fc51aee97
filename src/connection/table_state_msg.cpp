#include "connection/table_state_msg.h"

#include <algorithm>
#include <cstdio>

#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/table_state.h"
#include "data/tile_flow_state.h"
#include "table/side_discards.h"
#include "table/table_model.h"
#include "table/table_state_layout.h"

namespace mj {

namespace {

// The payload of a table-state frame.
constexpr int kDiscardCountAt = 7;  // byte7 of the header
constexpr int kPairsAt = 16;        // 24 pairs (kind, tile)
constexpr int kPairCount = 24;
constexpr int kHeadTakenAt = 11;  // low byte of value 1: tiles drawn from the head
constexpr int kTailIndexAt = 15;  // low byte of value 3: kLastWallImage less the tiles drawn from the tail

constexpr int kKindConcealed = 1;
constexpr int kKindExposed = 2;

SeatTiles ReadPairs(const MessageFrame& f) {
  SeatTiles t;
  for (int i = 0; i < kPairCount; ++i) {
    const int kind = f[kPairsAt + 2 * i] >> 4;
    const int tile = f[kPairsAt + 2 * i + 1];
    if (kind == kKindExposed) t.exposed.push_back(tile);
    if (kind == kKindConcealed) t.concealed.push_back(tile);
  }
  return t;
}

void LaySeat(int r, const MessageFrame& f) { LaySeatTiles(r, ReadPairs(f)); }

// A group starts from nothing: a second one in the process (a reconnection,
// another table) must not go on from the offsets the last one left.
void OpenGroup() { ResetTableStateGroup(); }

void CloseGroup() {
  TableStateGroup& g = PendingTableState;
  int head = 0, tail = kLastWallImage;
  for (int n = 0; n < g.count; ++n) {
    const MessageFrame& f = g.frames[g.order[n]];
    head = std::max<int>(head, f[kHeadTakenAt]);
    tail = std::min<int>(tail, f[kTailIndexAt]);
  }
  // Beyond the wall the counts mean nothing: at most every tile was drawn.
  HeadTilesTaken = std::min(head, kWallTiles - 1);
  TailIndex = std::max(tail, 0);
  LayRemainingWall();
  for (int n = 0; n < g.count; ++n) LaySeat(g.order[n], g.frames[g.order[n]]);
  // An image from before the rebuild names no discard now; the piles leave the
  // last discard at their last tile, which a claim can take back.
  LastTileImage = -1;
  SideLayDiscards();
  // Every discard is in its pile: the next draw lays nothing.
  LastDiscardLaid = -1;
  WallHead = (WallHead + HeadTilesTaken) % kWallTiles;
  // A hand in progress is past its deal.
  DealRunning = 0;
  g.count = 0;
  TableStateLoaded = -1;
}

}  // namespace

void HandleSeatState(InfoRecord& in) {
  const int r = RelativeSeat(in.seatBit);
  const SeatTiles tiles = ReadPairs(Msg);
  if (const char* why = SeatTilesMisfit(SeatRecord[r], tiles)) {
    std::fprintf(stderr, "table state for seat %d rejected: %s\n", static_cast<int>(in.seatBit), why);
    return;
  }
  TableStateGroup& g = PendingTableState;
  if (g.count == 0) OpenGroup();
  if (r == 0) PlayerInfo[0].FaceUp = 0;
  // A discard count beyond the tiles that exist cannot be laid anyway.
  const int held = static_cast<int>(tiles.exposed.size() + tiles.concealed.size());
  DiscardCounts[r] = std::min<int>(Msg[kDiscardCountAt], kWallTiles - held);

  int at = 0;
  while (at < g.count && g.order[at] != r) ++at;
  if (at < g.count) {  // the seat again: its new frame replaces the earlier one
    for (int n = at; n + 1 < g.count; ++n) g.order[n] = g.order[n + 1];
    --g.count;
  }
  g.frames[r] = Msg;
  g.order[g.count] = r;
  ++g.count;
  if (g.count == 4) CloseGroup();
}

}  // namespace mj
