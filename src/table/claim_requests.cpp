/*
 * Carries out the player's claims and, where a chi or gang can be made in several ways, lets the
 * player pick one. The Send functions that claim tiles write them into the own meld slots ending
 * at MeldEnd, queue the request and set ReplySent, which the timeout code reads before it passes.
 * The Offer functions collect candidate slots: exactly one option is sent at once, otherwise the
 * options appear as pictures and the countdown restarts. Slot numbers in ChiChoiceSlots and
 * GangChoiceSlots hold only until the hand is sorted again.
 */
#include "table/claim_requests.h"

#include <algorithm>

#include "data/claim_state.h"
#include "data/message_codes.h"
#include "data/picture_tables.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "table/hand_sort.h"
#include "table/picture_resources.h"
#include "table/table_model.h"
#include "window/main_form.h"

namespace mj {

namespace {

constexpr int kNamedTile = 0x2000;
constexpr double kChoiceScale = 0.8;  // a choice picture is 0.8 of a standing tile
constexpr int kChiButton = 0, kPengButton = 1, kGangButton = 2, kHuButton = 3, kPassButton = 4;
const plat::Color kGreen{0, 255, 0};

// Sizes while the chi offer runs, by relative seat (design pixels).
constexpr double kOfferSize[4][2] = {{48, 78}, {35, 66}, {37, 50}, {35, 66}};

// Keeps the low twelve bits and adds the mark: 0x15 becomes 0x2015.
int NamedTile(int tile) { return (tile & 0xFFF) | kNamedTile; }

void QueueOperation(int op, int t1, int t2, int t3) {
  InfoRecord r;
  r.code = MSG_OPERATION;
  r.seatBit = SeatRecord[0].SeatCode;
  r.value[0] = op;
  r.value[1] = t1;
  r.value[2] = t2;
  r.value[3] = t3;
  SendInfo(r);
}

// The state is set after the copy, which would otherwise bring along the state the tile had in the
// hand.
void SetMeldSlot(int slot, const TileSlot& from, int state) {
  TileSlot& s = SeatRecord[0].Slot[slot];
  s = from;
  s.state = state;
}

// The picture's size comes from UnitSizeX and UnitSizeY of seat 0, so these must be set before the
// call.
void ShowChoice(plat::Image& img, int slot, double left, double top) {
  const int tile = SeatRecord[0].Slot[slot].tile;
  LoadGifResource(img, TileGifIds[TilePictureIndex(kOwnStandingSet, SuitBit(tile), Rank(tile))]);
  img.Move(left, top, kChoiceScale * UnitSizeX[0], kChoiceScale * UnitSizeY[0]);
  img.SetVisible(true);
  img.ZOrder(0);
  img.SetEnabled(true);
}

// The player must choose: half the reply limit on the clock.
void RestartChoiceCountdown(TableWindow& f) {
  // Whole-number division: a limit of 15 leaves 7.
  Countdown = plat::IntDiv(ReplyLimit, 2);
  ReplyCountdownOn = -1;
  ReplyCountdownTicks = 0;
  f.Number.SetCaption(plat::NumberText(static_cast<long long>(Countdown)));
  f.Number.SetForeColor(kGreen);
  f.Number.SetVisible(true);
  f.Time_Img.SetVisible(true);
  f.Time_Img.ZOrder(0);
  f.Number.ZOrder(0);
}

// The last slot of the hand from `first` on whose tile is `tile`; -1 for none.
int LastSlotOf(int tile, int first, int last) {
  int found = -1;
  for (int k = first; k <= last; ++k)
    if (SeatRecord[0].Slot[k].tile == tile) found = k;
  return found;
}

// Added puts a fourth tile from the hand on an own peng, Exposed joins three held tiles with the
// last tile played, and Concealed uses four held tiles.
enum class GangKind { Added, Exposed, Concealed };

}  // namespace

int FirstOwnSlot() { return SeatRecord[0].FirstConcealed; }

// The cap keeps loops over the hand within the slot array. With no concealed tiles the result lies
// before FirstOwnSlot(), so those loops do not run.
int LastOwnSlot() {
  const SeatRec& own = SeatRecord[0];
  return std::min<int>(own.FirstConcealed + own.ConcealedCount - 1, kLastSlot);
}

int CountOwnTile(int tile) {
  int n = 0;
  for (int k = FirstOwnSlot(); k <= LastOwnSlot(); ++k)
    if (SeatRecord[0].Slot[k].tile == tile) ++n;
  return n;
}

// Writes up to n matching slots in rising order and returns how many it found. Entries beyond that
// count keep their old values, which the gang functions rely on. The array must have room for n
// entries.
int FindOwnTile(int tile, int from, int n, int* slots) {
  int found = 0;
  for (int k = std::max(from, FirstOwnSlot()); k <= LastOwnSlot() && found < n; ++k)
    if (SeatRecord[0].Slot[k].tile == tile) slots[found++] = k;
  return found;
}

// Six chi pictures make up three options of two tiles each; there is one gang picture per option.
void HideClaimChoices(TableWindow& f) {
  for (int i = 0; i <= 5; ++i) {
    f.Chi[i].SetEnabled(false);
    f.Chi[i].SetVisible(false);
  }
  for (int i = 0; i <= 4; ++i) {
    f.Gang[i].SetEnabled(false);
    f.Gang[i].SetVisible(false);
  }
}

void StopReplyCountdown(TableWindow& f) {
  Countdown = ReplyLimit;
  ReplyCountdownOn = 0;
  f.Number.SetVisible(false);
  f.Time_Img.SetVisible(false);
}

// The two hand tiles go to the first two slots of the meld and the claimed tile to the last. With
// 0x13 and 0x14 in the hand and 0x15 claimed, the request names 0x2013, 0x2014 and 0x2015.
void SendChi(int slotA, int slotB) {
  SeatRec& own = SeatRecord[0];
  const int m = own.MeldEnd;
  SetMeldSlot(m - 2, own.Slot[slotA], kSlotChi);
  SetMeldSlot(m - 1, own.Slot[slotB], kSlotChi);
  TileSlot& claimed = own.Slot[m];
  claimed.tile = LastTile;
  claimed.state = kSlotChi;
  claimed.image = LastTileImage;
  QueueOperation(OP_CHI, NamedTile(own.Slot[m - 2].tile), NamedTile(own.Slot[m - 1].tile), NamedTile(own.Slot[m].tile));
  ReplySent = -1;
}

void SendPeng(int tile) {
  SeatRec& own = SeatRecord[0];
  const int t = tile & 0xFF;
  const int m = own.MeldEnd;
  int pair[2];
  // Without a pair (the server offers none then) the request still names the tile.
  if (FindOwnTile(t, FirstOwnSlot(), 2, pair) == 2) {
    SetMeldSlot(m - 2, own.Slot[pair[0]], kSlotPeng);
    SetMeldSlot(m - 1, own.Slot[pair[1]], kSlotPeng);
  }
  TileSlot& claimed = own.Slot[m];
  claimed.state = kSlotPeng;
  claimed.tile = t;
  claimed.image = LastTileImage;
  QueueOperation(OP_PENG, NamedTile(t), NamedTile(t), NamedTile(t));
  ReplySent = -1;
}

void SendMingGang(int slot) {
  SeatRec& own = SeatRecord[0];
  const int m = own.MeldEnd;
  const int tile = own.Slot[slot].tile;
  // Filled with the given slot beforehand, so each entry is a valid index even if fewer than three
  // tiles are found. The search starts at that slot, so it should be the tile's first one in the
  // hand.
  int three[3] = {slot, slot, slot};
  FindOwnTile(tile, slot, 3, three);
  for (int k = 0; k <= 2; ++k) SetMeldSlot(m - 2 + k, own.Slot[three[k]], kSlotExposedGang);
  QueueOperation(OP_MING_GANG, NamedTile(tile), NamedTile(tile), NamedTile(tile));
  ReplySent = -1;
}

void SendAnGang(int slot) {
  SeatRec& own = SeatRecord[0];
  const int m = own.MeldEnd;
  const int tile = own.Slot[slot].tile;
  int three[3] = {slot, slot, slot};
  FindOwnTile(tile, slot, 3, three);
  // Only three of the four tiles are written to meld slots; the kind of gang is carried by the
  // state and the operation code.
  for (int k = 0; k <= 2; ++k) SetMeldSlot(m - 2 + k, own.Slot[three[k]], kSlotConcealedGang);
  QueueOperation(OP_AN_GANG, NamedTile(tile), NamedTile(tile), NamedTile(tile));
  ReplySent = -1;
}

// Only the added tile is placed, in slot MeldEnd - 2, and the request names it in the last value
// alone. The peng it joins is not changed here.
void SendHuiTouGang(int slot) {
  SeatRec& own = SeatRecord[0];
  const int m = own.MeldEnd;
  SetMeldSlot(m - 2, own.Slot[slot], kSlotAddedGang);
  QueueOperation(OP_HUITOU_GANG, 0, 0, NamedTile(own.Slot[m - 2].tile));
  ReplySent = -1;
}

// A win names no tiles, so the three tile values are 0 and no slot changes.
void SendHu() { QueueOperation(OP_HU, 0, 0, 0); }

void OfferChiChoices(int tile) {
  TableWindow& f = Form();
  for (int r = 0; r <= 3; ++r) {
    UnitSizeX[r] = kOfferSize[r][0] * static_cast<double>(ScaleX);
    UnitSizeY[r] = kOfferSize[r][1] * static_cast<double>(ScaleY);
  }
  SeatRec& own = SeatRecord[0];
  // Sorting must come before any slot number is collected, because it moves tiles between slots.
  // It also brings each suit together, which lets the scan below stop at the first tile of another
  // suit.
  SortHandTiles(0, own.ConcealedCount);

  // The run of the claimed tile's suit, in rank order after the sort.
  const int suit = SuitBit(tile);
  const int rank = Rank(tile);
  int first = -1, last = -1;
  for (int k = FirstOwnSlot(); k <= LastOwnSlot(); ++k) {
    if (SuitBit(own.Slot[k].tile) != suit) {
      if (first >= 0) break;
      continue;
    }
    if (first < 0) first = k;
    last = k;
  }

  int n = 0;
  if (first >= 0 && first != last) {
    // The last tile of each rank in the run stands for that rank.
    auto slotOf = [&](int r) { return r >= 1 && r <= 9 ? LastSlotOf(suit * 16 + r, first, last) : -1; };
    // The pairs that complete a run below, around and above the claimed rank. For a claimed 5 with
    // 3, 4 and 6 in the hand, (3, 4) and (4, 6) are kept and (6, 7) is dropped. Near the ends
    // slotOf returns -1 for ranks outside 1 to 9, so a claimed 1 can only use (2, 3).
    const int options[3][2] = {{rank - 2, rank - 1}, {rank - 1, rank + 1}, {rank + 1, rank + 2}};
    for (const auto& o : options) {
      const int a = slotOf(o[0]);
      const int b = slotOf(o[1]);
      if (a < 0 || b < 0) continue;
      ChiChoiceSlots[n] = a;
      ChiChoiceSlots[n + 1] = b;
      n += 2;
    }
  }

  // n counts slots, not options, so 2 means a single option and there is nothing to choose.
  if (n == 2) {
    f.Operation[kChiButton].SetVisible(false);
    SendChi(ChiChoiceSlots[0], ChiChoiceSlots[1]);
    return;
  }
  for (int i = kPengButton; i <= kPassButton; ++i) {
    f.Operation[i].SetVisible(false);
    f.Operation[i].SetEnabled(false);
  }
  const double w = kChoiceScale * UnitSizeX[0];
  // h is already scaled, and the rise per option scales it once more: a UnitSizeY of 78 gives a
  // height of 62.4 and a rise of 49.92.
  const double h = kChoiceScale * UnitSizeY[0];
  // Each further option rises 0.8 of a picture, overlapping the one below.
  for (int i = 0; i < n; ++i)
    ShowChoice(f.Chi[i], ChiChoiceSlots[i], f.Operation[kPengButton].Left() + (i % 2) * w,
               f.Operation[kChiButton].Top() - (i / 2) * kChoiceScale * h);
  // No option either: the countdown runs, and its end passes.
  RestartChoiceCountdown(f);
}

void OfferGangChoices() {
  TableWindow& f = Form();
  SeatRec& own = SeatRecord[0];
  constexpr int kMaxShown = 5;  // Gang(0..4)
  int n = 0;
  GangKind kind0 = GangKind::Added;
  // Candidates beyond the five pictures are dropped. Only the first one's kind is kept, as it is
  // needed only when that candidate turns out to be the sole one.
  auto add = [&](int slot, GangKind kind) {
    if (n >= kMaxShown) return;
    if (n == 0) kind0 = kind;
    GangChoiceSlots[n] = slot;
    ++n;
  };
  if (OperationFlags & OP_HUITOU_GANG) {
    // Melds start at slots 1, 4, 7 and so on, and the triple ending at MeldEnd is the one a new
    // claim fills. With MeldEnd 9 the loop visits 1 and 4; with MeldEnd 3 it does not run.
    for (int k = 1; k <= own.MeldEnd - 5; k += 3) {
      if (own.Slot[k].state != kSlotPeng) continue;
      int j = -1;
      if (FindOwnTile(own.Slot[k].tile, FirstOwnSlot(), 1, &j) == 1) add(j, GangKind::Added);
    }
  }
  if (OperationFlags & OP_MING_GANG) {
    const int t = LastTile & 0xFF;
    int i = -1;
    // Three held tiles are enough here because the last tile played is the fourth.
    if (CountOwnTile(t) >= 3 && FindOwnTile(t, FirstOwnSlot(), 1, &i) == 1) add(i, GangKind::Exposed);
  }
  if (OperationFlags & OP_AN_GANG) {
    // Each tile held four times, at its first slot.
    for (int i = FirstOwnSlot(); i <= LastOwnSlot(); ++i) {
      const int t = own.Slot[i].tile;
      int firstOf = -1;
      FindOwnTile(t, FirstOwnSlot(), 1, &firstOf);
      // Testing for the first slot adds a tile held four times once instead of four times.
      if (firstOf == i && CountOwnTile(t) >= 4) add(i, GangKind::Concealed);
    }
  }

  if (n == 1) {
    f.Operation[kGangButton].SetVisible(false);
    switch (kind0) {
      case GangKind::Added: SendHuiTouGang(GangChoiceSlots[0]); break;
      case GangKind::Exposed: SendMingGang(GangChoiceSlots[0]); break;
      case GangKind::Concealed: SendAnGang(GangChoiceSlots[0]); break;
    }
    return;
  }
  // The gang button is left as it is. This is also reached with no candidate at all: then no
  // picture is shown and only the countdown starts.
  for (int i : {kChiButton, kPengButton, kHuButton, kPassButton}) f.Operation[i].SetVisible(false);
  const double h = kChoiceScale * UnitSizeY[0];
  for (int k = 0; k < n; ++k)
    ShowChoice(f.Gang[k], GangChoiceSlots[k], f.Operation[kHuButton].Left(),
               f.Operation[kChiButton].Top() - k * kChoiceScale * h);
  RestartChoiceCountdown(f);
}

}  // namespace mj
