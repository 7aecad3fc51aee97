/*
 * Rebuilds the picture of a hand under way from each seat's listed tiles and from the counts of
 * draws. SeatTilesMisfit runs the slot arithmetic of LaySeatTiles without touching anything, so it
 * belongs before that call and on the same SeatRec. LaySeatTiles then sets tiles aside, lays melds
 * and lays the concealed row; these three steps take their images from NextImage, whose shared
 * counter WallTilesShown makes the order of calls decide which image a tile gets. LayRemainingWall
 * works apart from the seats, from the wall cursors and the draw counts.
 */
#include "table/table_state_layout.h"

#include <cstddef>

#include "data/table_geometry_state.h"
#include "data/table_state.h"
#include "data/tile_flow_state.h"
#include "table/auto_play.h"
#include "table/picture_resources.h"
#include "table/side_discards.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"

namespace mj {

namespace {

constexpr int kMaxConcealed = 14;
constexpr int kSetAsideStep = 18;  // each further set-aside tile stands this much higher
constexpr int kGangRaise = 17;     // a gang's fourth tile lies this much above its second

void ToFront(int image) { Form().MJ_Image[image].ZOrder(0); }
void ToBack(int image) { Form().MJ_Image[image].ZOrder(1); }

// A red dragon is set aside as one before the wild-tile rule is asked.
bool IsWild(int tile) { return !IsRedDragon(tile) && tile == WildTile; }

// Red dragons and wild tiles are left out because LaySetAside lays them. Sorting puts equal tiles
// side by side, which IsGangTop and InRunOfThree depend on.
std::vector<int> SortedMelds(const std::vector<int>& exposed) {
  std::vector<int16_t> list;
  for (int tile : exposed)
    if (!IsRedDragon(tile) && !IsWild(tile)) list.push_back(static_cast<int16_t>(tile));
  SortTileArray(list, static_cast<int>(list.size()));
  return {list.begin(), list.end()};
}

// The fourth of four equal tiles in a row stacks on the second and takes no slot.
bool IsGangTop(const std::vector<int>& sorted, std::size_t v) { return v >= 3 && sorted[v] == sorted[v - 3]; }

// Measures the whole block of equal tiles around v: in 5 5 5 6 the three fives give true and the 6
// gives false.
bool InRunOfThree(const std::vector<int>& sorted, std::size_t v) {
  std::size_t first = v, last = v;
  while (first > 0 && sorted[first - 1] == sorted[v]) --first;
  while (last + 1 < sorted.size() && sorted[last + 1] == sorted[v]) ++last;
  return last - first + 1 >= 3;
}

}  // namespace

const char* SeatTilesMisfit(const SeatRec& rec, const SeatTiles& t) {
  if (static_cast<int>(t.concealed.size()) > kMaxConcealed) return "more than 14 concealed tiles";
  // Counting starts from what the record already has set aside, since LaySetAside adds to the same
  // counters.
  int reds = rec.RedDragonSetAside, wilds = rec.WildSetAside;
  for (int tile : t.exposed) {
    if (IsRedDragon(tile)) ++reds;
    if (IsWild(tile)) ++wilds;
  }
  if (reds > kMostSetAside) return "more than four red dragons set aside";
  if (wilds > kMostSetAside) return "more than four wild tiles set aside";
  const std::vector<int> sorted = SortedMelds(t.exposed);
  int advanced = 0;
  for (std::size_t v = 0; v < sorted.size(); ++v) {
    // The slot LayMelds will use: MeldEnd runs two ahead of the next meld slot, so MeldEnd 2 means
    // slot 0.
    const int q = rec.MeldEnd - 2 + advanced;
    if (q < 0 || q > kLastSlot) return "melds beyond the last slot";
    // A gang's fourth tile is still checked above, because LayMelds writes it to slot q too, but
    // it does not move the slot on.
    if (!IsGangTop(sorted, v)) ++advanced;
  }
  // With FirstConcealed 0, melds filling 6 slots and 7 concealed tiles, the last slot is 0 + 6 + 7
  // - 1 = 12.
  const int last = rec.FirstConcealed + advanced + static_cast<int>(t.concealed.size()) - 1;
  if (!t.concealed.empty() && (rec.FirstConcealed + advanced < 0 || last > kLastSlot))
    return "concealed tiles beyond the last slot";
  return nullptr;
}

namespace {

// The next wall image for a tile of the rebuilt table. A group that holds more
// tiles than were drawn goes on in wall order, as the hands must be shown.
int NextImage() {
  // WallTilesShown is the running number of the tile being laid; it must grow by one for each
  // image handed out, or two tiles would share an image.
  int image = RebuildImage(WallTilesShown);
  if (image < 0) image = (WallHead + WallTilesShown) % kWallTiles;
  ++WallTilesShown;
  return image;
}

// k is the number of tiles of this kind already set aside, so the first stands at the base and the
// third 36 higher. Red dragons stand at the hand's origin, wild tiles in a second column beside
// it.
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

// Takes just the tiles SortedMelds leaves out, in frame order.
void LaySetAside(int r, const std::vector<int>& exposed) {
  SeatRec& rec = SeatRecord[r];
  for (int tile : exposed) {
    const bool red = IsRedDragon(tile);
    if (!red && !IsWild(tile)) continue;
    plat::Int16& count = red ? rec.RedDragonSetAside : rec.WildSetAside;
    // The count before this tile is both its index in SetAsideImages and its height in the column,
    // so it is read before the increment.
    const int k = count;
    const int image = NextImage();
    SetAsideImages(r, red ? k : kWildSetAsideAt + k) = image;
    ++count;
    PlaceSetAside(r, image, red, k);
  }
}

void LayMelds(int r, const std::vector<int>& sorted) {
  SeatRec& rec = SeatRecord[r];
  const double w = UnitSizeX[r], h = UnitSizeY[r];
  const int start = rec.MeldEnd;
  // Kept by tile, not by slot: a gang's fourth tile shares its slot number with the next tile
  // laid, so slots cannot be used to look back.
  std::vector<int> images;
  for (std::size_t v = 0; v < sorted.size(); ++v) {
    const int q = rec.MeldEnd - 2;
    const int image = NextImage();
    images.push_back(image);
    rec.Slot[q].image = image;
    rec.Slot[q].tile = sorted[v];
    plat::Image& img = Form().MJ_Image[image];
    if (IsGangTop(sorted, v)) {
      // For a gang at v = 0..3 this is images[1], the middle tile of the three lying in the row.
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
      // A gang's first three tiles are marked as well, their run being four long; tiles of a
      // sequence keep their state.
      if (InRunOfThree(sorted, v)) rec.Slot[q].state = kSlotPeng;
      ++rec.MeldEnd;
    }
    SetTilePicture(image, TilePictureIndex(r, SuitBit(sorted[v]), Rank(sorted[v])));
  }
  // Moves on by slots, not tiles: a triplet and a gang are 7 tiles but 6 slots.
  rec.FirstConcealed += rec.MeldEnd - start;
}

void LayConcealed(int r, const std::vector<int>& concealed) {
  SeatRec& rec = SeatRecord[r];
  for (int tile : concealed) {
    // Must come before the sizes are read: LaySeatTiles has set the lying size for the melds, and
    // standing tiles differ.
    SetUnitSizes(kHandTileSize);
    const double w = UnitSizeX[r], h = UnitSizeY[r];
    ++rec.ConcealedCount;
    // The count already includes this tile, hence the - 1: the first concealed tile lands in
    // FirstConcealed itself.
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
  } else if (r == 3) {
    for (int s = first; s <= last; ++s) {
      if (rec.Slot[s].image < 0) rec.Slot[s].image = 1;
      ToBack(rec.Slot[s].image);
    }
  }
  StackSetAsideTiles(r);
}

int TailDrawn() { return kLastWallImage - TailIndex; }

}  // namespace

// Meant to run once per rebuild, with WallHead and WallTail still at the hand's starting cursors:
// WallTail is overwritten here, so a second run would move it again.
void LayRemainingWall() {
  const int t = TailDrawn();
  TailStart = WallTail;
  // Gives the result of t calls of NextTailImage from an even tail. From 10, t = 1 gives (10 + 134
  // + 3) % 136 = 11, and t = 2 gives (10 + 133 + 1) % 136 = 8.
  WallTail = (WallTail + TailIndex + (t % 2 == 0 ? 1 : 3)) % kWallTiles;
  // With every tile drawn the stretch from the head to the tail would wrap
  // round the whole wall; with one left after whole tail stacks it is the
  // tile after the tail cursor alone.
  const int remaining = kWallTiles - HeadTilesTaken - t;
  if (remaining <= 0) return;
  const int first = (WallHead + HeadTilesTaken) % kWallTiles;
  if (t % 2 == 1 || remaining > 1)
    for (int i = first;; i = (i + 1) % kWallTiles) {
      // The image's side picks the picture set: image 100 is on side 100 / 34 = 2.
      SetTilePicture(i, LyingBack(i / kWallSideTiles));
      if (i == WallTail) break;
    }
  if (t % 2 == 0) {
    // After whole stacks the tail cursor is on an upper tile; its lower partner has the next
    // number, past the end of the loop.
    const int next = (WallTail + 1) % kWallTiles;
    SetTilePicture(next, LyingBack(next / kWallSideTiles));
  } else {
    // After an odd number of draws the cursor is on a lower tile, and the upper one before it is
    // gone.
    Form().MJ_Image[(WallTail + kLastWallImage) % kWallTiles].SetVisible(false);  // drawn from the tail stack
  }
}

void LaySeatTiles(int r, const SeatTiles& t) {
  SetUnitSizes(kLyingTileSize);
  LaySetAside(r, t.exposed);
  LayMelds(r, SortedMelds(t.exposed));
  LayConcealed(r, t.concealed);
  OrderSideSeat(r);
}

}  // namespace mj
