/*
 * Carries out a broadcast operation on the table: it records gangs, announces another seat's
 * claim, moves tiles into a meld or marks the winner. ApplyOperation is the entry; it sets the
 * tile sizes before anything is placed, then picks a routine by operation and by whether the seat
 * is the own one. A meld fills the slots MeldEnd - 2 .. MeldEnd, after which FirstConcealed and
 * MeldEnd both move up by 3. A claimed discard reaches the routines through LastTileImage, which
 * some of them also replace.
 */
#include "table/operation_broadcast.h"

#include "data/claim_state.h"
#include "data/gang_records.h"
#include "data/hand_results.h"
#include "data/message_codes.h"
#include "data/picture_tables.h"
#include "data/player_info.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "platform/errors.h"
#include "settlement/record_boards.h"
#include "table/own_melds.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/tile_flow.h"
#include "window/main_form.h"
#include "window/sound_engine.h"

namespace mj {

namespace {

// Tile sizes while a meld is laid, by relative seat (design pixels): the
// lying size, but the own meld tiles stand 60 high.
constexpr TileSizes kMeldSize = {{45, 60}, {45, 35}, {34, 40}, {45, 35}};

// The gang records' three sections: the count's item, and the item before the
// first (rank, suit) pair.
constexpr int kGangsPerSection = 4;
// Gang n, counted from 1, goes to base + 2n and base + 2n + 1. The exposed section thus has its
// count at 0 and pairs at 1 .. 8, the added one 9 and 10 .. 17, the concealed one 18 and 19 .. 26.
constexpr int kExposedCount = 0, kExposedBase = -1;
constexpr int kAddedCount = 9, kAddedBase = 8;
constexpr int kConcealedCount = 18, kConcealedBase = 17;
constexpr int kGangsInGang = 3;

plat::Image& ImageOf(int image) { return Form().MJ_Image[image]; }

void ShowFace(int image, int s, int tile) { SetTilePicture(image, TilePictureIndex(s, SuitBit(tile), Rank(tile))); }

// A gang into its section; a fifth one of a kind is not recorded, so the
// next section's count stays what it is.
void RecordSectionGang(int s, int countItem, int base, int tile) {
  const int n = GangRecord(s, countItem) + 1;
  if (n > kGangsPerSection) return;
  GangRecord(s, countItem) = n;
  GangRecord(s, base + 2 * n) = Rank(tile);
  GangRecord(s, base + 2 * n + 1) = SuitBit(tile);
}

// With inGangKind above 0 a concealed or added gang goes to GangInGangRecord instead of its
// section, not to both. An exposed gang goes to its section whatever inGangKind says. Other
// operations record nothing.
void RecordGang(int s, int op, const MeldTiles& tiles, int inGangKind, int inGangSeat) {
  if (op == OP_MING_GANG) {
    RecordSectionGang(s, kExposedCount, kExposedBase, tiles[1]);
    return;
  }
  if (op != OP_AN_GANG && op != OP_HUITOU_GANG) return;
  const int tile = op == OP_AN_GANG ? tiles[1] : tiles[2];
  if (inGangKind <= 0) {
    if (op == OP_AN_GANG)
      RecordSectionGang(s, kConcealedCount, kConcealedBase, tile);
    else
      RecordSectionGang(s, kAddedCount, kAddedBase, tile);
    return;
  }
  const int n = GangInGangRecord(s, 0);
  if (n >= kGangsInGang) return;
  GangInGangRecord(s, 4 * n + 1) = inGangKind;
  GangInGangRecord(s, 4 * n + 2) = inGangSeat;
  GangInGangRecord(s, 4 * n + 3) = Rank(tile);
  GangInGangRecord(s, 4 * n + 4) = SuitBit(tile);
  GangInGangRecord(s, 0) = n + 1;
}

struct Announcement {
  int op;
  int word;  // ClaimWordGifIds element
  const char* voice;
};
constexpr Announcement kAnnouncements[] = {
    {OP_CHI, 0, kVoiceChi},          {OP_PENG, 1, kVoicePeng},
    {OP_MING_GANG, 2, kVoiceGang},   {OP_AN_GANG, 3, kVoiceConcealedGang},
    {OP_HUITOU_GANG, 6, kVoiceGang}, {OP_HU, 7, kVoiceHu},
};

// s must be 1 .. 3, since the balloon is Speak[s - 1]. For an op up to OP_PASS no balloon is moved
// or shown, yet the sound plays. Words is placed from the balloon's position, so the balloon has
// to move first.
void Announce(TableWindow& f, int s, int op) {
  if (op > OP_PASS) {
    plat::Image& balloon = f.Speak[s - 1];
    switch (s) {
      case 1: balloon.Move(SX(8), SY(280)); break;
      case 2:
        balloon.Move(f.Tou[2].Left() + 0.8 * f.Tou[2].Width() - SY(60),
                     f.Tou[2].Top() + 0.8 * f.Tou[2].Height() + SY(65));
        break;
      default: balloon.Move(SX(936), SY(280)); break;
    }
    f.Words.Move(balloon.Left() + 0.17 * balloon.Width(), balloon.Top() + 0.24 * balloon.Height());
    balloon.SetVisible(true);
    f.Words.SetVisible(true);
    balloon.ZOrder(0);
    f.Words.ZOrder(0);
  }
  PlayEffectSound(kSoundDiscard);
  for (const Announcement& a : kAnnouncements) {
    if (a.op != op) continue;
    LoadGifResource(f.Words, ClaimWordGifIds[a.word]);
    PlayVoice(PlayerInfo[s], a.voice);
  }
  BalloonOn = -1;
  BalloonTicks = 0;
  BalloonIndex = s - 1;
  for (int i = 1; i <= 3; ++i)
    if (i != s) f.Speak[i - 1].SetVisible(false);
}

// Where another seat's meld tile in slot j lies, and its stacking.
void PlaceMeldTile(int s, int j, int image) {
  const SeatRec& rec = SeatRecord[s];
  const double ux = UnitSizeX[s], uy = UnitSizeY[s];
  double x = 0, y = 0;
  switch (s) {
    // The slot number alone fixes the place along the row. Seat 1 runs downward with its 35-high
    // tiles 18 design pixels apart, so slot 4 lies 72 below HandY and 20 left of HandX.
    case 1:
      x = rec.HandX - SX(5) * j;
      y = rec.HandY + j * (uy - SY(17));
      break;
    case 2:
      x = rec.HandX - j * ux;
      y = rec.HandY;
      break;
    default:
      x = rec.HandX - SX(5) * j - SX(10);
      y = rec.HandY - j * (uy - SY(17));
      break;
  }
  plat::Image& img = ImageOf(image);
  img.Move(x, y, ux, uy);
  img.SetVisible(true);
  // Tiles overlap in the side rows: bringing each to the front lets a later slot cover the earlier
  // one at seat 1, and sending each to the back does the reverse at seat 3. Callers must therefore
  // lay a meld from its lowest slot up.
  if (s == 1) img.ZOrder(0);
  if (s == 3) img.ZOrder(1);
}

// The claimed tile's mark as an offset back from MeldEnd, for seat s.
int MarkOffset(int s) { return MeldMarkSlot((DiscarderSeat - s + 4) % 4); }

void OtherChiOrPeng(int s, int op, const MeldTiles& tiles) {
  SeatRec& rec = SeatRecord[s];
  const int f = rec.FirstConcealed, m = rec.MeldEnd;
  const int state = op == OP_PENG ? kSlotPeng : kSlotChi;
  rec.Slot[m - 2] = rec.Slot[f];
  rec.Slot[m - 1] = rec.Slot[f + 1];
  rec.Slot[m].image = LastTileImage;
  for (int k = 0; k <= 2; ++k) {
    rec.Slot[m - 2 + k].state = state;
    rec.Slot[m - 2 + k].tile = tiles[k];
  }
  // The hand's start moves up three slots but only two tiles leave it, so the tile at f + 2 goes
  // behind the last one. With 13 tiles the hand then lies in f + 3 .. f + 13, which is 11. This
  // needs the old ConcealedCount, so it comes before the subtraction.
  rec.Slot[f + rec.ConcealedCount] = rec.Slot[f + 2];
  rec.ConcealedCount -= 2;
  rec.FirstConcealed += 3;

  const int mark = MarkOffset(s);
  for (int i = 2; i >= 0; --i) {
    const int j = m - i;
    const int image = rec.Slot[j].image;
    if (i == mark)
      SetTilePicture(image, LyingBack(s));
    else
      ShowFace(image, s, tiles[2 - i]);
    PlaceMeldTile(s, j, image);
  }
  rec.MeldEnd += 3;

  // The last hand tile stands apart, as before a discard.
  const int last = rec.FirstConcealed + rec.ConcealedCount - 1;
  if (rec.ConcealedCount < 2) return;
  plat::Image& img = ImageOf(rec.Slot[last].image);
  const plat::Image& prev = ImageOf(rec.Slot[last - 1].image);
  const double ux = UnitSizeX[s];
  switch (s) {
    case 1: img.Move(prev.Left() - SX(5), prev.Top() + ux * 1.3 * 0.5); break;
    case 2: img.SetLeft(rec.HandX - (last + 1.3) * ux); break;
    default: img.Move(prev.Left() - SX(5), prev.Top() - ux * 1.3 * 0.5); break;
  }
}

void OtherGang(int s, int op, const MeldTiles& tiles) {
  SeatRec& rec = SeatRecord[s];
  const int f = rec.FirstConcealed, m = rec.MeldEnd;
  const bool concealed = op == OP_AN_GANG;
  rec.Slot[m] = rec.Slot[f];
  rec.Slot[m - 1] = rec.Slot[f + 1];
  rec.Slot[m - 2] = rec.Slot[f + 2];
  // A concealed gang's fourth tile is the last one in the hand; an exposed one's is the discard
  // already in LastTileImage. The slot must be read before ConcealedCount drops.
  if (concealed) LastTileImage = rec.Slot[f + rec.ConcealedCount - 1].image;
  const int fourth = LastTileImage;
  // In front before the row is laid: the top seat's row leaves the order as
  // it is, so the raised tile must already lie above the middle one.
  if (fourth >= 0) ImageOf(fourth).ZOrder(0);
  for (int k = 0; k <= 2; ++k) {
    rec.Slot[m - 2 + k].state = concealed ? kSlotConcealedGang : kSlotExposedGang;
    rec.Slot[m - 2 + k].tile = tiles[k];
  }
  // No tile has to change slots here: of 14 a concealed gang takes f .. f + 2 and f + 13, leaving
  // f + 3 .. f + 12, ten tiles. The fourth is subtracted at the end.
  rec.ConcealedCount -= 3;
  rec.FirstConcealed += 3;

  const int mark = concealed ? -1 : MarkOffset(s);
  for (int i = 2; i >= 0; --i) {
    const int j = m - i;
    const int image = rec.Slot[j].image;
    if (concealed || i == mark)
      SetTilePicture(image, LyingBack(s));
    else
      ShowFace(image, s, tiles[2 - i]);
    PlaceMeldTile(s, j, image);
  }
  if (fourth >= 0) {
    plat::Image& img = ImageOf(fourth);
    const plat::Image& mid = ImageOf(rec.Slot[m - 1].image);
    if (s == 2)
      img.Move(rec.HandX - (m - 1) * UnitSizeX[s], rec.HandY - SY(18), UnitSizeX[s], UnitSizeY[s]);
    else
      img.Move(mid.Left(), mid.Top() - SY(18), UnitSizeX[s], UnitSizeY[s]);
    if (concealed)
      SetTilePicture(fourth, LyingBack(s));
    else
      ShowFace(fourth, s, tiles[2]);
    img.SetVisible(true);
    // PlaceMeldTile has just brought seat 1's row to the front, over the raised tile, so that one
    // goes up again.
    if (s != 2) img.ZOrder(0);
  }
  if (concealed) rec.ConcealedCount -= 1;
  rec.MeldEnd += 3;
}

void OwnGang(int op, const MeldTiles& tiles) {
  SeatRec& own = SeatRecord[0];
  for (int j = own.MeldEnd - 2; j <= own.MeldEnd; ++j) {
    if (own.Slot[j].image < 0) continue;
    plat::Image& img = ImageOf(own.Slot[j].image);
    img.SetWidth(UnitSizeX[0]);
    img.SetHeight(UnitSizeY[0]);
  }
  if (op == OP_AN_GANG)
    ApplyOwnAnGang(GangChoiceSlots[0], tiles);
  else
    ApplyOwnMingGang(GangChoiceSlots[0], tiles);
  // An exposed gang's fourth tile is the discard, so only 3 leave the hand. The counters change
  // after the Apply calls, which thus run on the old slots.
  own.ConcealedCount -= op == OP_AN_GANG ? 4 : 3;
  own.FirstConcealed += 3;
  own.MeldEnd += 3;
}

// The fourth tile of a peng, or a red dragon or wildcard tile set aside.
void OneTileGang(int s, const MeldTiles& tiles) {
  SeatRec& rec = SeatRecord[s];
  const int m = rec.MeldEnd;
  const int tile = tiles[2] & 0xFF;
  if (s != 0) {
    // The last hand tile is parked in the next meld's first slot without moving FirstConcealed or
    // MeldEnd, so the next meld reuses that slot. It stays hidden until the end of the routine.
    // For the own seat the slot must be filled before the call.
    rec.Slot[m - 2] = rec.Slot[rec.FirstConcealed + rec.ConcealedCount - 1];
    ImageOf(rec.Slot[m - 2].image).SetVisible(false);
    LastTileImage = rec.Slot[m - 2].image;
    LastTile = tile;
    rec.ConcealedCount -= 1;
  }
  const int image = rec.Slot[m - 2].image;
  plat::Image& img = ImageOf(image);
  img.ZOrder(0);
  img.SetWidth(UnitSizeX[s]);
  img.SetHeight(UnitSizeY[s]);
  if (IsRedDragon(tile) && rec.RedDragonSetAside == 0) rec.Slot[0] = rec.Slot[m - 2];

  // The peng it joins: the own melds start at slot 1, the others' at slot 2.
  int peng = -1;
  // Slot m - 2 starts the next meld, so the last one laid starts at m - 5: with MeldEnd 6 the own
  // seat looks at slot 1 alone.
  for (int k = s == 0 ? 1 : 2; k <= m - 5; k += 3)
    if ((rec.Slot[k].tile & 0xFF) == tile && rec.Slot[k].state == kSlotPeng) {
      peng = k;
      break;
    }
  if (s == 0) {
    RemoveHandTile(GangChoiceSlots[0]);
    rec.ConcealedCount -= 1;
    if (peng < 0) return;
    img.Move(ImageOf(rec.Slot[peng + 1].image).Left(), rec.HandY - SY(18));
    ShowFace(image, 0, tile);
    return;
  }
  if (peng >= 0) {
    const double uy = UnitSizeY[s];
    const int k1 = peng + 1;
    switch (s) {
      case 1: img.Move(rec.HandX - SX(5) * k1, rec.HandY + k1 * (uy - SY(17)) - SY(17)); break;
      case 2: img.Move(rec.HandX - k1 * UnitSizeX[s], rec.HandY - SY(18)); break;
      default: img.Move(ImageOf(rec.Slot[k1].image).Left(), rec.HandY - k1 * (uy - SY(17)) - SY(17)); break;
    }
    ShowFace(image, s, tile);
  }
  img.SetVisible(true);
}

void Hu(int s) {
  if (Winner >= 0) return;  // only the first hu of the hand
  Winner = s;
  MarkWinnerOnScoreBoard(s);
  if (s != 0) return;
  SetHandSize(0);
  SeatRec& own = SeatRecord[0];
  // 3k + 1 tiles: the winning tile is the claimed discard, laid by the hand.
  if ((own.ConcealedCount - 2) % 3 == 0 || LastTileImage < 0 || own.ConcealedCount <= 0) return;
  plat::Image& img = ImageOf(LastTileImage);
  const plat::Image& last = ImageOf(own.Slot[own.FirstConcealed + own.ConcealedCount - 1].image);
  img.Move(last.Left() + UnitSizeX[0], own.HandY, UnitSizeX[0], UnitSizeY[0]);
  ShowFace(LastTileImage, 0, LastTile);
}

void RestackHand(int s, int op) {
  const SeatRec& rec = SeatRecord[s];
  if (s != 1 && s != 3) return;
  // Laying a meld changes the stacking of the side seats, so the hand is restacked in slot order.
  // The set-aside tiles of seat 1 follow, because raising the hand would otherwise leave it above
  // them.
  for (int k = rec.FirstConcealed; k <= rec.FirstConcealed + rec.ConcealedCount - 1; ++k)
    ImageOf(rec.Slot[k].image).ZOrder(s == 1 ? 0 : 1);
  if (s == 1 && op == OP_HUITOU_GANG) StackSetAsideTiles(1);
}

}  // namespace

void ApplyOperation(int operation, int seat, const MeldTiles& tiles, int inGangKind, int inGangSeat) {
  TableWindow& f = Form();
  SetUnitSizes(kMeldSize);
  const int s = RelativeSeat(static_cast<uint8_t>(seat));
  RecordGang(s, operation, tiles, inGangKind, inGangSeat);
  if (s != 0) Announce(f, s, operation);

  SeatRec& rec = SeatRecord[s];
  if (operation == OP_CHI || operation == OP_PENG || operation == OP_MING_GANG) GiveBackLaidDiscard();
  switch (operation) {
    case OP_CHI:
    case OP_PENG:
      if (s != 0) {
        OtherChiOrPeng(s, operation, tiles);
        break;
      }
      if (operation == OP_CHI)
        ApplyOwnChi(ChiChoiceSlots[0], ChiChoiceSlots[1], tiles);
      else
        ApplyOwnPeng(tiles);
      // The own counters move here, after the Apply call has worked with the old ones;
      // OtherChiOrPeng, OtherGang and OwnGang move them themselves.
      rec.ConcealedCount -= 2;
      rec.FirstConcealed += 3;
      rec.MeldEnd += 3;
      break;
    case OP_MING_GANG:
    case OP_AN_GANG:
      DrawFromHead = 0;  // the next draw is a replacement from the tail
      AfterGang = -1;
      if (s != 0)
        OtherGang(s, operation, tiles);
      else
        OwnGang(operation, tiles);
      break;
    case OP_HUITOU_GANG:
      DrawFromHead = 0;
      AfterGang = -1;
      OneTileGang(s, tiles);
      break;
    case OP_HU: Hu(s); break;
    default: break;
  }
  RestackHand(s, operation);
}

}  // namespace mj
