/*
 * Writes the settlement of a hand as text lines into the four seat lists of the hand record board.
 * ShowSettlementDetail fixes the order: opening lines, hand type, dealer, discard, self-draw and
 * win points, then the gang lines unless the hand was drawn. The numbers come from the shared
 * settlement matrix, gang tables and seat records, which must be filled before the call. Lines are
 * only appended, so the lists have to be cleared between hands. Many steps give an uninvolved seat
 * a blank line, which keeps the four columns level.
 */
#include "settlement/settlement_sheet.h"

#include <cstdint>
#include <string>

#include "data/gang_records.h"
#include "data/hand_results.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "platform/text.h"
#include "settlement/record_boards.h"
#include "table/picture_resources.h"
#include "table/table_model.h"

namespace mj {

namespace {

// Cells of a seat's settlement row (item n is cell n - 1).
constexpr int kHandTypeCell = 0;
constexpr int kSelfDrawFactorCell = 1;
constexpr int kGangFactorCell = 2;
constexpr int kDiscarderCell = 6;
constexpr int kSelfDrawCell = 10;
constexpr int kRoomBaseCell = 11;

// Indexed by the hand type once its prefix range is taken off. A nullptr entry writes no line,
// while the empty text at 0 still adds one. The multipliers are plain text and take no part in the
// amounts.
const char* const kHandTypes[] = {
    "",                        // 0: the prefix alone
    "       屁胡",             // 1
    "    一条龙 x2",           // 2
    "    清一色 x2",           // 3
    "      七对 x2",           // 4
    "   豪华七对 x4",          // 5
    "   一条龙清一色 x4",      // 6
    "   清一色七对 x4",        // 7
    nullptr,                   // 8
    nullptr,                   // 9
    " 清一色豪华七对 x8",      // 10
    " 清一色超豪华七对 x16",   // 11
    "清一色超超豪华七对 x32",  // 12
    "   超豪华七对 x8",        // 13
    " 超超豪华七对 x16",       // 14
};

// The texts of one kind of gang: for the seat that makes it, for a seat that pays, and for a seat
// that is not involved.
struct GangKind {
  const char* maker;
  const char* payer;
  const char* filler;
};
const GangKind kAdded{" 回头杠：", " 回头杠：", "  "};
const GangKind kExposed{" 杠：", " 点杠：", "  "};
// The filler is empty because the other three seats all pay for a concealed gang.
const GangKind kConcealed{" 暗杠：", " 暗杠：", ""};
const GangKind kConcealedOnGang{" 暗杠(杠中杠)：", " 暗杠(杠中杠)：", " "};
const GangKind kAddedOnGang{" 回头杠(杠中杠)：", " 回头杠(杠中杠)：", " "};

plat::ListBox& List(int seat) { return Score().State[seat]; }
void Add(int seat, const std::string& line) { List(seat).AddItem(line); }

int64_t Item(int seat, int cell) { return SettlementMatrix(seat, cell); }
// The room base counts in hundreds of coins, hence the factor 100 in the formulas: a base of 5 is
// shown as 500. A factor of 300 stands for three bases.
int64_t B(int seat) { return Item(seat, kRoomBaseCell); }
int64_t G(int seat) { return Item(seat, kGangFactorCell); }
bool IsDealer(int seat) { return SeatRecord[seat].Dealer == -1; }

// A seat code from the server, as a relative seat; -1 when it names no seat.
int SourceSeat(long long code) {
  // Tested before the cast, because narrowing to 8 bits would turn a code such as 257 into the
  // valid seat code 1.
  if (code != 1 && code != 2 && code != 4 && code != 8) return -1;
  return RelativeSeat(static_cast<uint8_t>(code));
}

// The amount is passed as a positive number, and the payer's minus sign is added as text.
std::string GangLine(const std::string& tile, const char* literal, bool pays, int64_t amount) {
  return " " + tile + literal + (pays ? "-" : "") + std::to_string(amount) + "金币";
}

void OpeningLines() {
  for (int i = 0; i <= 3; ++i) {
    Add(i, "初始：" + plat::NumberText(PlayerInfo[i].Coins));
    Add(i, "   房间底金： " + std::to_string(B(i) * 100) + " 金币");
  }
}

// Type 19 becomes the first prefix with entry 3, and type 66 the second prefix with entry 2. Type
// 64 leaves entry 0, so the prefix stands alone. Type 16 belongs to neither range, stays above 14
// and is skipped.
void HandTypeLines() {
  for (int i = 0; i <= 3; ++i) {
    const int64_t t = Item(i, kHandTypeCell);
    std::string prefix;
    int64_t n = t;
    if (t >= 17 && t <= 31) {
      prefix = "杠开";
      n = t - 16;
    } else if (t >= 64 && t <= 79) {
      prefix = "抢杠";
      n = t - 64;
    }
    if (n < 0 || n > 14 || !kHandTypes[n]) continue;
    Add(i, prefix + kHandTypes[n]);
  }
}

void DiscardLines() {
  for (int i = 0; i <= 3; ++i) {
    if (Item(i, kDiscarderCell) != 1) continue;
    for (int j = 0; j <= 3; ++j) {
      // Any seat with a hand type above 0 counts as a winner, so one discard can mark several
      // seats.
      if (Item(j, kHandTypeCell) > 0)
        Add(j, "         吃炮");
      else if (j != i)
        Add(j, " ");
    }
    Add(i, "         点炮 x2");
  }
}

void SelfDrawLines() {
  for (int i = 0; i <= 3; ++i) {
    const int64_t t = Item(i, kHandTypeCell);
    // A win on a gang's replacement tile pays no self-draw.
    if (Item(i, kSelfDrawCell) <= 0 || t == 17 || t == 18 || t == 19 || t == 22) continue;
    Add(i, "         自摸 x2");
    // Each paying seat is charged by its own factor and base: factor 4 with base 5 gives 4 * 5 *
    // 100 = 2000.
    for (int j = 0; j <= 3; ++j)
      if (j != i) Add(j, " 自摸：" + std::to_string(Item(j, kSelfDrawFactorCell) * B(j) * 100) + "金币");
  }
}

// A gang between a maker and one paying seat; the others get the filler.
void PairGang(int i, int s, const std::string& tile, const GangKind& kind, int64_t amount) {
  for (int j = 0; j <= 3; ++j) {
    if (j == i)
      Add(j, GangLine(tile, kind.maker, false, amount));
    else if (j == s)
      Add(j, GangLine(tile, kind.payer, true, amount));
    else
      Add(j, kind.filler);
  }
}

void AddedGangLines() {
  // Each record is three columns wide, starting at 1, 4, 7 and 10: the paying seat's code, then
  // the two values that name the tile.
  for (int i = 0; i <= 3; ++i)
    for (int k = 1; k <= 10; k += 3) {
      if (AddedGangRecord(i, k) <= 0) continue;
      const int s = SourceSeat(AddedGangRecord(i, k));
      if (s < 0) continue;
      // The maker's factor counts only when the dealer is one of the two seats. With G(i) = 1 and
      // a base of 5 that gives 2 * 5 * 300 = 3000, otherwise 1500.
      const int64_t amount = IsDealer(i) || IsDealer(s) ? (G(i) + 1) * B(i) * 300 : B(i) * 300;
      PairGang(i, s, TileName(AddedGangRecord(i, k + 1), AddedGangRecord(i, k + 2)), kAdded, amount);
    }
}

void ExposedGangLines() {
  for (int i = 0; i <= 3; ++i)
    for (int k = 1; k <= 4; ++k) {
      if (GangPayRecord(i, k) <= 0) continue;
      const int s = SourceSeat(GangPayRecord(i, k));
      if (s < 0) continue;
      int64_t amount = B(i) * 300;
      // The dealer's gang is priced with the paying seat's factor, a gang on
      // the dealer with the maker's.
      if (IsDealer(i))
        amount = (G(s) + 1) * B(i) * 300;
      else if (IsDealer(s))
        amount = (G(i) + 1) * B(i) * 300;
      // The k-th payer belongs to the k-th pair of tile columns: k = 3 reads columns 5 and 6.
      PairGang(i, s, TileName(GangRecord(i, 2 * k - 1), GangRecord(i, 2 * k)), kExposed, amount);
    }
}

// The sum of the gang factors of the three seats that are not the dealer.
int64_t NonDealerFactors() {
  int dealers = 0;
  int64_t sum = 0;
  for (int j = 0; j <= 3; ++j) {
    if (IsDealer(j))
      ++dealers;
    else
      sum += G(j);
  }
  return dealers == 0 ? 0 : sum;
}

void ConcealedGangLines(int64_t d) {
  for (int i = 0; i <= 3; ++i)
    for (int k = 0; k <= 3; ++k) {
      // The concealed gangs take the column pairs 19/20 to 25/26.
      if (GangRecord(i, 19 + 2 * k) <= 0) continue;
      const std::string tile = TileName(GangRecord(i, 19 + 2 * k), GangRecord(i, 20 + 2 * k));
      // This is the sum of what the other seats pay when all bases are equal. For a maker who is
      // not the dealer, with G(i) = 1 and base 5, the dealer pays 2000 and the other two 1000
      // each, so own is 2000 + 2000 = 4000. For the dealer, d + 3 adds up the three payers' G(j) +
      // 1.
      const int64_t own = IsDealer(i) ? B(i) * 2 * (d + 3) * 100 : B(i) * 2 * (G(i) + 1) * 100 + B(i) * 4 * 100;
      Add(i, GangLine(tile, kConcealed.maker, false, own));
      for (int j = 0; j <= 3; ++j) {
        if (j == i) continue;
        int64_t pays = B(j) * 2 * 100;
        if (IsDealer(i))
          pays = B(j) * 2 * (G(j) + 1) * 100;
        else if (IsDealer(j))
          pays = B(j) * 2 * (G(i) + 1) * 100;
        Add(j, GangLine(tile, kConcealed.payer, true, pays));
      }
    }
}

void GangOnGangLines(int64_t d) {
  for (int i = 0; i <= 3; ++i)
    for (int n = 0; n <= 2; ++n) {
      const int64_t kindCode = GangInGangRecord(i, 4 * n + 1);
      if (kindCode <= 0) continue;
      const int s = SourceSeat(GangInGangRecord(i, 4 * n + 2));
      if (s < 0) continue;
      const std::string tile = TileName(GangInGangRecord(i, 4 * n + 3), GangInGangRecord(i, 4 * n + 4));
      // Kind 2 is a concealed gang; any other positive code is handled as an added one.
      const bool concealed = kindCode == 2;
      const GangKind& kind = concealed ? kConcealedOnGang : kAddedOnGang;
      const int64_t amount = concealed ? B(i) * 2 * (d + 3) * 100 : (G(i) + 1) * B(i) * 300;
      Add(i, GangLine(tile, kind.maker, false, amount));
      for (int j = 0; j <= 3; ++j) {
        if (j == s && s != i)
          Add(j, GangLine(tile, kind.payer, true, amount));
        else
          Add(j, kind.filler);
      }
    }
}

}  // namespace

void ShowSettlementDetail() {
  OpeningLines();
  // DrawnHand is -1 for a drawn hand and 0 otherwise.
  if (DrawnHand == -1)
    for (int i = 0; i <= 3; ++i) Add(i, "      黄庄");
  HandTypeLines();
  for (int i = 0; i <= 3; ++i) Add(i, IsDealer(i) ? "         庄家 x2" : " ");
  DiscardLines();
  SelfDrawLines();
  for (int i = 0; i <= 3; ++i) Add(i, " 胡牌得分： " + std::to_string(static_cast<int32_t>(WinPoints[i])) + "金币");
  for (int i = 0; i <= 3; ++i) Add(i, " -------------------  ");
  // A drawn hand ends at the separator and lists no gangs.
  if (DrawnHand != 0) return;
  const int64_t d = NonDealerFactors();
  AddedGangLines();
  ExposedGangLines();
  ConcealedGangLines(d);
  GangOnGangLines(d);
}

}  // namespace mj
