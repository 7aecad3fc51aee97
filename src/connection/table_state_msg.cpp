#include "connection/table_state_msg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/table_state.h"
#include "data/tile_flow_state.h"
#include "platform/numbers.h"
#include "table/auto_play.h"
#include "table/picture_resources.h"
#include "table/side_discards.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"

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
constexpr int kMaxConcealed = 14;
constexpr int kMaxSetAside = 4;    // of each kind: SetAsideImages holds 4 + 4
constexpr int kSetAsideStep = 18;  // each further set-aside tile stands this much higher
constexpr int kGangRaise = 17;     // a gang's fourth tile lies this much above its second

void ToFront(int image) { Form().MJ_Image[image].ZOrder(0); }
void ToBack(int image) { Form().MJ_Image[image].ZOrder(1); }

// One seat's tiles as the frame lists them.
struct SeatTiles {
  std::vector<int> exposed;    // meld tiles and the tiles set aside
  std::vector<int> concealed;  // in frame order
};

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

// A red dragon is set aside as one before the wild-tile rule is asked.
bool IsWild(int tile) { return !IsRedDragon(tile) && tile == WildTile; }

std::vector<int> SortedMelds(const std::vector<int>& exposed) {
  std::vector<int16_t> list;
  for (int tile : exposed)
    if (!IsRedDragon(tile) && !IsWild(tile)) list.push_back(static_cast<int16_t>(tile));
  SortTileArray(list, static_cast<int>(list.size()));
  return {list.begin(), list.end()};
}

// The fourth of four equal tiles in a row stacks on the second and takes no slot.
bool IsGangTop(const std::vector<int>& sorted, std::size_t v) { return v >= 3 && sorted[v] == sorted[v - 3]; }

bool InRunOfThree(const std::vector<int>& sorted, std::size_t v) {
  std::size_t first = v, last = v;
  while (first > 0 && sorted[first - 1] == sorted[v]) --first;
  while (last + 1 < sorted.size() && sorted[last + 1] == sorted[v]) ++last;
  return last - first + 1 >= 3;
}

// Why the frame cannot be one seat's legal hand, or null when it can.
const char* Misfit(const SeatRec& rec, const SeatTiles& t) {
  if (static_cast<int>(t.concealed.size()) > kMaxConcealed) return "more than 14 concealed tiles";
  int reds = rec.RedDragonSetAside, wilds = rec.WildSetAside;
  for (int tile : t.exposed) {
    if (IsRedDragon(tile)) ++reds;
    if (IsWild(tile)) ++wilds;
  }
  if (reds > kMaxSetAside) return "more than four red dragons set aside";
  if (wilds > kMaxSetAside) return "more than four wild tiles set aside";
  const std::vector<int> sorted = SortedMelds(t.exposed);
  int advanced = 0;
  for (std::size_t v = 0; v < sorted.size(); ++v) {
    const int q = rec.MeldEnd - 2 + advanced;
    if (q < 0 || q > kLastSlot) return "melds beyond the last slot";
    if (!IsGangTop(sorted, v)) ++advanced;
  }
  const int last = rec.FirstConcealed + advanced + static_cast<int>(t.concealed.size()) - 1;
  if (!t.concealed.empty() && (rec.FirstConcealed + advanced < 0 || last > kLastSlot))
    return "concealed tiles beyond the last slot";
  return nullptr;
}

// The next wall image for a tile of the rebuilt table. A group that holds more
// tiles than were drawn goes on in wall order, as the hands must be shown.
int NextImage() {
  int image = RebuildImage(WallTilesShown);
  if (image < 0) image = (WallHead + WallTilesShown) % kWallTiles;
  ++WallTilesShown;
  return image;
}

void PlaceSetAside(int r, int image, bool red, int k) {
  const SeatRec& rec = SeatRecord[r];
  const double w = UnitSizeX[r], h = UnitSizeY[r];
  plat::Image& img = Form().MJ_Image[image];
  double left = rec.HandX, top = rec.HandY - kSetAsideStep * k;
  if (red) {
    if (r == 3) left -= 10;
  } else {
    switch (r) {
      case 0: left += UnitSizeX[0] - 2; break;
      case 1:
        left -= 5;
        top = rec.HandY + UnitSizeY[1] - 17 - kSetAsideStep * k;
        break;
      case 2: left -= UnitSizeX[2]; break;
      default:
        left -= 15;
        top = rec.HandY - (UnitSizeY[3] - 17) - kSetAsideStep * k;
        break;
    }
  }
  img.Move(left, top, w, h);
  if (r == 1) {
    ToBack(image);
    if (red && k > 0) ToFront(image);
  } else {
    ToFront(image);
  }
  const int face = red ? kRedDragon : static_cast<int>(WildTile);
  SetTilePicture(image, TilePictureIndex(r, SuitBit(face), Rank(face)));
}

void LaySetAside(int r, const std::vector<int>& exposed) {
  SeatRec& rec = SeatRecord[r];
  for (int tile : exposed) {
    const bool red = IsRedDragon(tile);
    if (!red && !IsWild(tile)) continue;
    plat::Int16& count = red ? rec.RedDragonSetAside : rec.WildSetAside;
    const int k = count;
    const int image = NextImage();
    SetAsideImages(r, red ? k : 4 + k) = image;
    ++count;
    PlaceSetAside(r, image, red, k);
  }
}

void LayMelds(int r, const std::vector<int>& sorted) {
  SeatRec& rec = SeatRecord[r];
  const double w = UnitSizeX[r], h = UnitSizeY[r];
  const int start = rec.MeldEnd;
  std::vector<int> images;
  for (std::size_t v = 0; v < sorted.size(); ++v) {
    const int q = rec.MeldEnd - 2;
    const int image = NextImage();
    images.push_back(image);
    rec.Slot[q].image = image;
    rec.Slot[q].tile = sorted[v];
    plat::Image& img = Form().MJ_Image[image];
    if (IsGangTop(sorted, v)) {
      const plat::Image& second = Form().MJ_Image[images[v - 2]];
      img.Move(second.Left(), static_cast<float>(second.Top() - kGangRaise), w, h);
      ToFront(image);
    } else {
      switch (r) {
        case 0:
          img.Move(rec.HandX + (UnitSizeX[0] - 2) * q, rec.HandY, w, h);
          ToFront(image);
          break;
        case 1:
          img.Move(rec.HandX - 5 * q, rec.HandY + (UnitSizeY[1] - 17) * q, w, h);
          ToFront(image);
          break;
        case 2: img.Move(rec.HandX - UnitSizeX[2] * q, rec.HandY, w, h); break;
        default:
          img.Move(rec.HandX - 5 * q - 10, rec.HandY - (UnitSizeY[3] - 17) * q, w, h);
          ToBack(image);
          break;
      }
      if (InRunOfThree(sorted, v)) rec.Slot[q].state = kSlotPeng;
      ++rec.MeldEnd;
    }
    SetTilePicture(image, TilePictureIndex(r, SuitBit(sorted[v]), Rank(sorted[v])));
  }
  rec.FirstConcealed += rec.MeldEnd - start;
}

void LayConcealed(int r, const std::vector<int>& concealed) {
  SeatRec& rec = SeatRecord[r];
  for (int tile : concealed) {
    SetUnitSizes(kHandTileSize);
    const double w = UnitSizeX[r], h = UnitSizeY[r];
    ++rec.ConcealedCount;
    const int s = rec.FirstConcealed + rec.ConcealedCount - 1;
    const int image = NextImage();
    rec.Slot[s].image = image;
    rec.Slot[s].tile = tile;
    SetTilePicture(image, StandingBack(r));
    plat::Image& img = Form().MJ_Image[image];
    switch (r) {
      case 0: img.Move(rec.HandX + UnitSizeX[0] * s, rec.HandY, w, h); break;
      case 1:
        img.Move(rec.HandX - 5 * s, static_cast<float>(rec.HandY + UnitSizeX[1] * s * 0.5), w, h);
        ToFront(image);
        break;
      case 2: img.Move(rec.HandX - UnitSizeX[2] * s, rec.HandY, w, h); break;
      default:
        img.Move(rec.HandX - 5 * (s + 1), static_cast<float>(rec.HandY - UnitSizeX[3] * (s + 1) * 0.5), w, h);
        ToBack(image);
        break;
    }
  }
}

// The side seats' tiles overlap: their order is set once the seat is laid.
void OrderSideSeat(int r) {
  SeatRec& rec = SeatRecord[r];
  const int first = rec.FirstConcealed, last = rec.FirstConcealed + rec.ConcealedCount - 1;
  if (r == 1) {
    for (int s = first; s <= last; ++s) {
      if (rec.Slot[s].image < 0) rec.Slot[s].image = 0;
      ToFront(rec.Slot[s].image);
    }
    if (rec.Slot[1].image >= 0) ToBack(rec.Slot[1].image);
    for (int k = 1; k <= rec.WildSetAside - 1; ++k) ToFront(SetAsideImages(1, 4 + k));
    if (rec.Slot[0].image >= 0) {
      for (int k = 0; k <= rec.RedDragonSetAside - 1; ++k) ToBack(SetAsideImages(1, k));
      for (int k = rec.WildSetAside; k <= rec.RedDragonSetAside - 1; ++k) ToFront(SetAsideImages(1, k));
    }
  } else if (r == 3) {
    for (int s = first; s <= last; ++s) {
      if (rec.Slot[s].image < 0) rec.Slot[s].image = 1;
      ToBack(rec.Slot[s].image);
    }
    for (int k = 0; k <= rec.WildSetAside - 1; ++k) ToFront(SetAsideImages(3, 4 + k));
    for (int k = 0; k <= rec.RedDragonSetAside - 1; ++k) ToFront(SetAsideImages(3, k));
  }
}

void LaySeat(int r, const MessageFrame& f) {
  const SeatTiles t = ReadPairs(f);
  SetUnitSizes(kLyingTileSize);
  LaySetAside(r, t.exposed);
  LayMelds(r, SortedMelds(t.exposed));
  LayConcealed(r, t.concealed);
  OrderSideSeat(r);
}

int TailDrawn() { return kLastWallImage - TailIndex; }

// The tail cursor goes where the tail draws left it; the wall between the
// head's draws and the tail shows its backs.
void LayRemainingWall() {
  const int t = TailDrawn();
  TailStart = WallTail;
  WallTail = (WallTail + TailIndex + (t % 2 == 0 ? 1 : 3)) % kWallTiles;
  // With every tile drawn the stretch from the head to the tail would wrap
  // round the whole wall; with one left after whole tail stacks it is the
  // tile after the tail cursor alone.
  const int remaining = kWallTiles - HeadTilesTaken - t;
  if (remaining <= 0) return;
  const int first = (WallHead + HeadTilesTaken) % kWallTiles;
  if (t % 2 == 1 || remaining > 1)
    for (int i = first;; i = (i + 1) % kWallTiles) {
      SetTilePicture(i, LyingBack(i / kWallSideTiles));
      if (i == WallTail) break;
    }
  if (t % 2 == 0) {
    const int next = (WallTail + 1) % kWallTiles;
    SetTilePicture(next, LyingBack(next / kWallSideTiles));
  } else {
    Form().MJ_Image[(WallTail + kLastWallImage) % kWallTiles].SetVisible(false);  // drawn from the tail stack
  }
}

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
  if (const char* why = Misfit(SeatRecord[r], tiles)) {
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
