/*
 * Plays the table for a spectator: seat codes of deals, draws, discards and operations become
 * relative seats, and tile pictures and slot records move to match. The three entry points drop a
 * request that does not fit before touching a slot. They share SeatRecord, where the concealed row
 * runs from FirstConcealed for ConcealedCount slots and MeldEnd is the last slot of the next meld
 * to be laid. A discard leaves LastTile, LastTileImage and LastDiscardSeat for the claim that may
 * follow, and a gang clears DrawFromHead so that the next single draw comes from the wall tail.
 */
#include "watch/watch_tile_flow.h"

#include <algorithm>
#include <cstdio>

#include "data/hand_results.h"
#include "data/message_codes.h"
#include "data/picture_tables.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/table_state.h"
#include "data/tile_flow_state.h"
#include "platform/errors.h"
#include "settlement/record_boards.h"
#include "table/general_helpers.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/tile_flow.h"
#include "window/main_form.h"
#include "window/sound_engine.h"

namespace mj {

namespace {

using plat::kTwipsPerPixel;
constexpr double kPreviewGrowth = 1.2;
// After a discard the top seat's tiles are a pixel wider than a deal lays them.
constexpr double kTopHandWidthAfterDiscard = 37;
// Seconds that a discard stays enlarged in the middle of the table before it goes to its pile.
constexpr float kDiscardPause = 1.0f;
constexpr float kOperationPause = 2.0f;

plat::Image& Tile(int image) { return Form().MJ_Image[image]; }
void ToFront(int image) { Tile(image).ZOrder(0); }
void ToBack(int image) { Tile(image).ZOrder(1); }
int Face(int r, int tile) { return TilePictureIndex(r, SuitBit(tile), Rank(tile)); }
int Back(int r) { return LyingBack(r); }

// A frame the spectator's table cannot show is dropped, and says so.
void Drop(const char* what, int seat, int value) {
  std::fprintf(stderr, "watch: %s (seat %d, value %d) dropped\n", what, seat, value);
}

// For the followed seat the tile that leaves the concealed row must be the
// one played: its code is swapped into slot target from another concealed
// slot in lo..hi. Every concealed tile shows its back, so nothing moves on
// screen. A code the seat does not hold (a hand joined in play) changes nothing.
void BringCode(SeatRec& rec, int target, int code, int lo, int hi) {
  if (rec.Slot[target].tile == code) return;
  // The search runs down from the end of the range, so of several copies the last one is taken.
  // Only the codes trade places; each slot keeps its picture.
  for (int k = hi; k >= lo; --k) {
    if (k == target || rec.Slot[k].tile != code) continue;
    const int16_t t = rec.Slot[target].tile;
    rec.Slot[target].tile = rec.Slot[k].tile;
    rec.Slot[k].tile = t;
    return;
  }
}

// Where slot k of seat r's meld row lies.
struct Place {
  double left, top;
};
// Each seat's row starts at HandX, HandY and runs its own way: seat 0 to the right, 1 down, 2 to
// the left, 3 up. The side seats' tiles overlap and slant, so slot 3 of seat 1 lies SX(15) left of
// HandX and three tile heights less SY(17) each below HandY.
Place MeldPlace(int r, int k) {
  const SeatRec& rec = SeatRecord[r];
  switch (r) {
    case 0: return {rec.HandX + k * (UnitSizeX[0] - SX(2)), static_cast<double>(rec.HandY)};
    case 1: return {rec.HandX - SX(5 * k), rec.HandY + k * (UnitSizeY[1] - SY(17))};
    case 2: return {static_cast<double>(rec.HandX - k * UnitSizeX[2]), static_cast<double>(rec.HandY)};
    default: return {rec.HandX - SX(5 * k + 10), rec.HandY - k * (UnitSizeY[3] - SY(17))};
  }
}

// The size comes from the seat's current unit size, so the lying size must be in force. A raise
// lifts the tile up the screen for any seat, which is how a tile comes to lie on top of another.
void LayMeldTile(int r, int image, int k, double raise = 0) {
  const Place p = MeldPlace(r, k);
  Tile(image).Move(p.left, p.top - raise, UnitSizeX[r], UnitSizeY[r]);
}

// A standing back of another seat at slot v of its concealed row; a tile from
// the right seat's wall head stands one step further on.
void PlaceOtherSeatTile(int r, int v, int image, bool fromTail) {
  const SeatRec& rec = SeatRecord[r];
  const double w = UnitSizeX[r];
  const double h = UnitSizeY[r];
  plat::Image& img = Tile(image);
  switch (r) {
    case 1:
      // Side seats stand half a tile width apart down or up the screen, so neighbours overlap and
      // the drawing order matters: further slots of seat 1 go in front, those of seat 3 behind.
      img.Move(rec.HandX - v * SX(5), rec.HandY + v * w / 2, w, h);
      SetTilePicture(image, StandingBack(1));
      ToFront(image);
      break;
    case 2:
      img.Move(rec.HandX - v * w, rec.HandY, w, h);
      SetTilePicture(image, StandingBack(2));
      break;
    default: {
      const int step = fromTail ? v : v + 1;
      img.Move(rec.HandX - step * SX(5), rec.HandY - step * w / 2, w, h);
      SetTilePicture(image, StandingBack(3));
      ToBack(image);
      break;
    }
  }
}

// The claimed discard leaves its pile: the discarder's cursor goes back to it.
void GiveBackClaimedTile() {
  // With the cursor back where it stood for the claimed tile, this seat's next discard takes the
  // freed place instead of leaving a hole.
  SeatRec& from = SeatRecord[LastDiscardSeat];
  from.PileX = LastDiscardCursorX;
  from.PileY = LastDiscardCursorY;
  if (LastDiscardSeat == 3 && RightDiscardCount > 0) RightDiscardCount -= 1;
}

// Moves two tiles from the front of the concealed row, plus the claimed discard, into slots M-2 to
// M. M, F and C keep the values from before the move, as the record's own fields change on the
// way.
void LayChiOrPeng(int op, int r, const plat::FixedArray<plat::Int16, 0, 2>& tiles) {
  SeatRec& rec = SeatRecord[r];
  const int M = rec.MeldEnd, F = rec.FirstConcealed, C = rec.ConcealedCount;
  GiveBackClaimedTile();
  if (r == 0) {
    // The two tiles from the hand: the meld less the claimed one.
    int from[2], n = 0;
    // Only one copy of the claimed code is skipped: a peng of three equal tiles still leaves two
    // for the hand, and a chi of 3, 4, 5 on a discarded 4 leaves 3 and 5.
    bool claimed = false;
    for (int i = 0; i <= 2; ++i) {
      if (!claimed && tiles[i] == LastTile) {
        claimed = true;
        continue;
      }
      if (n < 2) from[n++] = tiles[i];
    }
    const int last = F + C - 1;
    if (n == 2) {
      BringCode(rec, F, from[0], F, last);
      // The range starts at F + 1 so that the tile just brought to F is not taken away again.
      BringCode(rec, F + 1, from[1], F + 1, last);
    }
  }
  rec.Slot[M - 2] = rec.Slot[F];
  rec.Slot[M - 1] = rec.Slot[F + 1];
  rec.Slot[M].image = LastTileImage;
  // LayOneTileGang looks for this state and code when a fourth tile is added later. Other seats'
  // slots get no code when drawn, so it has to be written here.
  if (op == OP_PENG)
    for (int i = 0; i <= 2; ++i) {
      rec.Slot[M - 2 + i].state = kSlotPeng;
      rec.Slot[M - 2 + i].tile = tiles[i];
    }
  // The third front tile goes to the end, keeping the row unbroken. With F = 5 and C = 13 the row
  // 5 to 17 becomes 8 to 18, eleven tiles. A discard that follows takes the last slot, so the
  // tiles between need not move.
  rec.Slot[F + C] = rec.Slot[F + 2];
  rec.ConcealedCount -= 2;
  rec.FirstConcealed += 3;
  for (int i = 2; i >= 0; --i) {
    const int k = M - i;
    const int image = rec.Slot[k].image;
    LayMeldTile(r, image, k);
    SetTilePicture(image, Face(r, tiles[2 - i]));
    if (r == 0 || r == 1) ToFront(image);
    if (r == 3) ToBack(image);
  }
  rec.MeldEnd += 3;
  if (r != 0) {
    // The third front tile now ends the row: it stands where a drawn tile would.
    const int k = rec.FirstConcealed + rec.ConcealedCount - 1;
    // SetHandSize replaces the seat's unit size, so the lying size is saved here and put back once
    // the standing tile is placed.
    const int16_t mx = UnitSizeX[r], my = UnitSizeY[r];
    SetHandSize(r);
    PlaceOtherSeatTile(r, k, rec.Slot[k].image, false);
    UnitSizeX[r] = mx;
    UnitSizeY[r] = my;
  }
}

// Three tiles leave the front of the concealed row for slots M-2 to M, and a fourth lies on the
// middle one. That fourth is the claimed discard or, for a concealed gang, the last tile of the
// row.
void LayGang(int op, int r, const plat::FixedArray<plat::Int16, 0, 2>& tiles) {
  SeatRec& rec = SeatRecord[r];
  const int M = rec.MeldEnd, F = rec.FirstConcealed, C = rec.ConcealedCount;
  const bool concealed = op == OP_AN_GANG;
  // DrawTilesAI reads this: the single draw after a gang comes from the wall tail.
  DrawFromHead = 0;
  if (!concealed) GiveBackClaimedTile();
  if (r == 0) {
    const int last = F + C - 1;
    for (int i = 0; i <= 2; ++i) BringCode(rec, F + i, tiles[i], F + i, last);
    // The range starts at F + 3 so that the three tiles already brought to the front stay there.
    if (concealed) BringCode(rec, last, tiles[2], F + 3, last);
  }
  rec.Slot[M] = rec.Slot[F];
  rec.Slot[M - 1] = rec.Slot[F + 1];
  rec.Slot[M - 2] = rec.Slot[F + 2];
  // The fourth tile gets no slot in the meld; its picture number is kept here only. With F = 5 and
  // C = 14 it is slot 18, and the row that remains is 8 to 17.
  if (concealed) LastTileImage = rec.Slot[F + C - 1].image;
  const int fourth = LastTileImage;
  ToFront(fourth);
  rec.ConcealedCount -= 3;
  rec.FirstConcealed += 3;
  for (int i = 2; i >= 0; --i) {
    const int k = M - i;
    const int image = rec.Slot[k].image;
    LayMeldTile(r, image, k);
    if (r == 1) ToFront(image);
    if (r == 3) ToBack(image);
    if (concealed)
      SetTilePicture(image, Back(r));
    else
      SetTilePicture(image, Face(r, r == 0 ? tiles[2] : tiles[2 - i]));
  }
  LayMeldTile(r, fourth, M - 1, SY(18));
  // The three tiles under it were just restacked, so the fourth has to come to the front again.
  if (r == 1 || r == 3) ToFront(fourth);
  // Another seat's concealed gang shows four backs; the followed seat's shows its fourth tile's
  // face.
  SetTilePicture(fourth, r == 0 || !concealed ? Face(r, tiles[2]) : Back(r));
  if (concealed) rec.ConcealedCount -= 1;
  rec.MeldEnd += 3;
}

// Takes the last concealed tile and lays it on the red dragon stack, on the wild stack, or on a
// peng of the same code, in that order of preference. A red dragon that is also the wild tile
// therefore goes to the dragons.
void LayOneTileGang(int r, int tile) {
  SeatRec& rec = SeatRecord[r];
  const int M = rec.MeldEnd, F = rec.FirstConcealed, C = rec.ConcealedCount;
  DrawFromHead = 0;
  if (r == 0) BringCode(rec, F + C - 1, tile, F, F + C - 1);
  // The tile rests in the first slot of the next meld, which is overwritten when that meld is
  // laid; MeldEnd stays as it is.
  rec.Slot[M - 2] = rec.Slot[F + C - 1];
  const int x = rec.Slot[M - 2].image;
  ToFront(x);
  Tile(x).Move(Tile(x).Left(), Tile(x).Top(), UnitSizeX[r], UnitSizeY[r]);
  rec.ConcealedCount -= 1;
  if (IsRedDragon(tile) && rec.RedDragonSetAside == 0) rec.Slot[0] = rec.Slot[M - 2];

  bool stacked = false;
  if (IsRedDragon(tile)) {
    const int n = rec.RedDragonSetAside;
    // Each further dragon lies SY(18) higher: the first at the row's level, the third SY(36) above
    // it. Wild tiles stack the same way one place along.
    LayMeldTile(r, x, 0, SY(18 * n));
    // The picture is noted for later restacking, except for the top seat; the bound keeps the note
    // inside its part of the array.
    if (r != 2 && n < kMostSetAside) SetAsideImages(r, n) = x;
    rec.RedDragonSetAside += 1;
    stacked = true;
  } else if (tile == WildTile) {
    const int w = rec.WildSetAside;
    LayMeldTile(r, x, 1, SY(18 * w));
    if (r != 2 && w < kMostSetAside) SetAsideImages(r, kWildSetAsideAt + w) = x;
    rec.WildSetAside += 1;
    stacked = true;
  } else {
    int found = -1;
    // Melds start at slot 1 for the followed seat and slot 2 for the others, three slots each, and
    // the last one laid ends at M - 3. With M = 6 the followed seat has just the meld at 1 to 3 to
    // look at.
    for (int j = r == 0 ? 1 : 2; j + 2 <= M - 3; j += 3)
      if (rec.Slot[j].state == kSlotPeng && rec.Slot[j].tile == tile) {
        found = j;
        break;
      }
    if (found < 0) return;  // no peng to add to: the tile keeps its place and picture
    LayMeldTile(r, x, found + 1, SY(r == 0 || r == 2 ? 18 : 17));
  }
  SetTilePicture(x, Face(r, tile));
  if (stacked && r == 1) ToBack(x);
  if (stacked && r == 3) ToFront(x);
}

void StackSetAside(int r, int i, bool front) {
  const int image = SetAsideImages(r, i);
  if (image < 0) return;
  if (front)
    ToFront(image);
  else
    ToBack(image);
}

// The side seats' tiles overlap: their concealed rows are stacked again in
// slot order, and after a one-tile gang their set-aside stacks.
void RestackSideSeats(int op, int r) {
  if (r != 1 && r != 3) return;
  const SeatRec& rec = SeatRecord[r];
  const int first = rec.FirstConcealed, last = rec.FirstConcealed + rec.ConcealedCount - 1;
  // The row is hidden first and then shown tile by tile, each new one going in front for seat 1
  // and behind for seat 3.
  for (int k = first; k <= last; ++k)
    if (rec.Slot[k].image >= 0) Tile(rec.Slot[k].image).SetVisible(false);
  for (int k = first; k <= last; ++k) {
    const int image = rec.Slot[k].image;
    if (image < 0) continue;
    Tile(image).SetVisible(true);
    if (r == 1)
      ToFront(image);
    else
      ToBack(image);
  }
  if (op == OP_HUITOU_GANG) StackSetAsideTiles(r);
}

// The announcement's word picture (an entry of ClaimWordGifIds, -1 for none)
// and voice suffix (empty for none).
struct Announcement {
  int word;
  const char* voice;
};
Announcement AnnouncementOf(int op, int tile) {
  switch (op) {
    case OP_CHI: return {0, kVoiceChi};
    case OP_PENG: return {1, kVoicePeng};
    case OP_MING_GANG: return {2, kVoiceGang};
    case OP_AN_GANG: return {3, kVoiceConcealedGang};
    case OP_HUITOU_GANG:
      // Tested before the wild tile, in the same order as LayOneTileGang, so that word and voice
      // match the stack the tile goes to.
      if (IsRedDragon(tile)) return {4, kVoiceRedDragonGang};
      if (tile == WildTile) return {5, kVoiceWildGang};
      return {6, kVoiceGang};
    case OP_HU: return {7, kVoiceHu};
    default: return {-1, ""};
  }
}

// Balloon beside seat r, word, voice and the two-second pause. False when the
// table was left during the pause: the operation is not laid out then.
bool Announce(int op, int r, int tile) {
  TableWindow& f = Form();
  // Balloons exist for the seats 1 to 3 only, so r must not be 0; SideShowOperation sees to that.
  plat::Image& balloon = f.Speak[r - 1];
  if (op > OP_PASS) {
    if (r == 1) {
      balloon.Move(SX(8), SY(280));
    } else if (r == 2) {
      const plat::Image& face = f.Tou[2];
      balloon.Move(face.Left() + 0.8 * face.Width(), face.Top() + 0.8 * face.Height());
    } else {
      balloon.Move(SX(936), SY(280));
    }
    f.Words.Move(balloon.Left() + 0.17 * balloon.Width(), balloon.Top() + 0.24 * balloon.Height());
    balloon.SetVisible(true);
    f.Words.SetVisible(true);
    balloon.ZOrder(0);
    f.Words.ZOrder(0);
  }
  const Announcement a = AnnouncementOf(op, tile);
  if (a.word >= 0) {
    LoadGifResource(f.Words, ClaimWordGifIds[a.word]);  // a failed load keeps the old word
    PlayVoice(PlayerInfo[r], a.voice);
  }
  const int followed = SeatRecord[0].SeatCode;
  // A pass has neither balloon nor word, but the pause runs for it as well.
  SleepSeconds(kOperationPause);
  balloon.SetVisible(false);
  f.Words.SetVisible(false);
  return SeatRecord[0].SeatCode == followed;
}

// Whether seat r's slots carry the op; a broadcast that does not fit is dropped.
bool OperationFits(int op, const SeatRec& rec, const plat::FixedArray<plat::Int16, 0, 2>& tiles) {
  // The laying functions index slots and pictures without checks of their own, so their needs are
  // tested here.
  const int M = rec.MeldEnd, F = rec.FirstConcealed, C = rec.ConcealedCount;
  auto imagesIn = [&rec](int lo, int hi) {
    for (int k = lo; k <= hi; ++k)
      if (rec.Slot[k].image < 0) return false;
    return true;
  };
  // A meld is written to M-2 to M, so M must lie between 2 and the last slot.
  if (M < 2 || M > kLastSlot || F < 0) return false;
  switch (op) {
    case OP_CHI:
    case OP_PENG:
      // Chi and peng push the row's end one slot on, to F + C, so that slot must exist; the gangs
      // need no more than the present last slot, F + C - 1.
      return IsTileCode(tiles[0]) && IsTileCode(tiles[1]) && IsTileCode(tiles[2]) && C >= 3 && F + C <= kLastSlot &&
             imagesIn(F, F + 2) && LastTileImage >= 0;
    case OP_MING_GANG:
      return IsTileCode(tiles[0]) && IsTileCode(tiles[1]) && IsTileCode(tiles[2]) && C >= 3 && F + C <= kSlotCount &&
             imagesIn(F, F + 2) && LastTileImage >= 0;
    case OP_AN_GANG:
      return IsTileCode(tiles[0]) && IsTileCode(tiles[1]) && IsTileCode(tiles[2]) && C >= 4 && F + C <= kSlotCount &&
             imagesIn(F, F + 2) && imagesIn(F + C - 1, F + C - 1);
    case OP_HUITOU_GANG: return IsTileCode(tiles[2]) && C >= 1 && F + C <= kSlotCount && imagesIn(F + C - 1, F + C - 1);
    default: return true;
  }
}

}  // namespace

void DrawTilesAI(int seat, int count, const plat::FixedArray<plat::Int16, 0, 3>& tiles) {
  if (!IsSeatCode(seat)) return Drop("deal or draw for no seat", seat, count);
  const int r = RelativeSeat(static_cast<uint8_t>(seat));
  SeatRec& rec = SeatRecord[r];
  // Any count other than 1 is taken as a deal of four.
  const int n = count == 1 ? 1 : 4;
  // The first free slot. With FirstConcealed 5 and eight tiles held, a deal of four fills slots 13
  // to 16.
  int v = rec.FirstConcealed + rec.ConcealedCount;
  if (rec.FirstConcealed < 0 || rec.ConcealedCount < 0 || v + n > kSlotCount)
    return Drop("deal or draw past the last hand slot", seat, v + n - 1);
  for (int s = 0; s <= 3; ++s) SetHandSize(s);
  rec.ConcealedCount += n;
  const bool fromTail = n == 1 && DrawFromHead == 0;

  if (r == 0) {
    const double w = UnitSizeX[0], h = UnitSizeY[0];
    // The count already includes the new tile, so the loop stops one short of it. The older tiles
    // go back in line, closing any gap that an earlier separate draw left.
    if (n == 1 && WildTile > 0)
      for (int k = rec.FirstConcealed; k <= rec.FirstConcealed + rec.ConcealedCount - 2; ++k)
        if (rec.Slot[k].image >= 0) Tile(rec.Slot[k].image).Move(rec.HandX + k * w, rec.HandY);
    for (int i = 0; i < n; ++i, ++v) {
      const int image = fromTail ? TakeFromWallTail() : TakeFromWallHead();
      rec.Slot[v].state = kSlotConcealed;
      // A single draw carries its code in the last of the four values, a deal in all of them; the
      // low byte alone is kept.
      rec.Slot[v].tile = (n == 1 ? tiles[3] : tiles[i]) & 0xFF;
      rec.Slot[v].image = image;
      // Half a tile width sets a drawn tile apart from the row. A single tile from the wall head
      // stands flush while WildTile is not yet above 0.
      const bool apart = n == 1 && (fromTail || WildTile > 0);
      Tile(image).Move(rec.HandX + v * w + (apart ? w / 2 : 0), rec.HandY, w, h);
      SetTilePicture(image, StandingBack(0));
    }
  } else {
    for (int i = 0; i < n; ++i, ++v) {
      const int image = fromTail ? TakeFromWallTail() : TakeFromWallHead();
      // No code is stored for another seat: its faces come with the discard or operation that
      // shows them.
      rec.Slot[v].state = kSlotConcealed;
      rec.Slot[v].image = image;
      PlaceOtherSeatTile(r, v, image, fromTail);
    }
    // Seat 1's new tiles came to the front, so the followed seat's wild stack is brought forward
    // over them again, lowest tile first.
    if (r == 1)
      for (int k = 0; k <= std::min<int>(SeatRecord[0].WildSetAside, kMostSetAside) - 1; ++k)
        StackSetAside(0, kWildSetAsideAt + k, true);
  }
  // The tail draw holds for one call; later draws come from the wall head until the next gang.
  DrawFromHead = -1;
}

void ShowDiscardAI(int seat, int tile, int) {
  if (!IsSeatCode(seat)) return Drop("discard of no seat", seat, tile);
  if (!IsTileCode(tile)) return Drop("discard of no tile", seat, tile);
  const int r = RelativeSeat(static_cast<uint8_t>(seat));
  SeatRec& rec = SeatRecord[r];
  // The discard is the last tile of the row for any seat, so no other slot has to move when the
  // count drops.
  const int last = rec.FirstConcealed + rec.ConcealedCount - 1;
  if (rec.ConcealedCount < 1 || rec.FirstConcealed < 0 || last >= kSlotCount || rec.Slot[last].image < 0)
    return Drop("discard with no concealed tile", seat, tile);

  LastTile = tile;
  PlayVoice(PlayerInfo[r], TileVoiceSuffix(tile));
  LastDiscardSeat = r;
  DiscarderSeat = r;
  SetDiscardSize(r);
  if (r == 0) BringCode(rec, last, tile, rec.FirstConcealed, last);
  LastTileImage = rec.Slot[last].image;
  SetTilePicture(LastTileImage, Face(r, tile));
  // With TableStateLoaded at 0 the tile goes straight to its pile, without preview or pause.
  if (TableStateLoaded != 0) {
    TableWindow& f = Form();
    const double w = UnitSizeX[r] * kPreviewGrowth, h = UnitSizeY[r] * kPreviewGrowth;
    // Pic1 measures in twips and tiles in pixels, hence the division. On a table 1000 pixels wide
    // a 30 pixel tile grows to 36 and stands at 482.
    Tile(LastTileImage)
        .Move((f.Pic1.Width() / kTwipsPerPixel - w) / 2, (f.Pic1.Height() / kTwipsPerPixel - h) / 2, w, h);
    if (r == 1 || r == 2)
      ToFront(LastTileImage);
    else
      ToBack(LastTileImage);
    SleepSeconds(kDiscardPause);
  }
  LayIntoPile(r, LastTileImage);
  SetHandSize(r);
  // Has to follow SetHandSize, which sets this width itself.
  if (r == 2) UnitSizeX[2] = SX(kTopHandWidthAfterDiscard);
  rec.ConcealedCount -= 1;
}

void SideShowOperation(int operation, int seat, const plat::FixedArray<plat::Int16, 0, 2>& tiles) {
  if (!IsSeatCode(seat)) return Drop("operation of no seat", seat, operation);
  const int r = RelativeSeat(static_cast<uint8_t>(seat));
  if (!OperationFits(operation, SeatRecord[r], tiles))
    return Drop("operation that the seat's tiles do not carry", seat, operation);
  // The laying functions read the unit sizes, so the lying size is set before any of them runs.
  SetUnitSizes(kLyingTileSize);
  if (r != 0 && TableStateLoaded != 0 && !Announce(operation, r, tiles[2])) return;
  switch (operation) {
    case OP_CHI:
    case OP_PENG: LayChiOrPeng(operation, r, tiles); break;
    case OP_MING_GANG:
    case OP_AN_GANG: LayGang(operation, r, tiles); break;
    case OP_HUITOU_GANG: LayOneTileGang(r, tiles[2]); break;
    case OP_HU:
      // The first hu of the hand stays the winner; a later one changes nothing.
      if (Winner < 0) {
        Winner = r;
        MarkWinnerOnScoreBoard(r);
      }
      break;
    default: break;
  }
  RestackSideSeats(operation, r);
}

}  // namespace mj
