// A cleared table ready for a hand's end: the tile-flow table with the own seat
// east, four seated players, the hand history in a private folder, and frames
// of the server's result and settlement messages built and dispatched.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "connection/dispatcher.h"
#include "data/hand_results.h"
#include "data/message_codes.h"
#include "data/player_info.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/send_queue.h"
#include "platform/process.h"
#include "platform/process_for_tests.h"
#include "settlement/record_boards.h"
#include "support/tile_flow_fixture.h"

namespace testsupport {

class HandEndFixture : public TileFlowFixture {
 protected:
  void SetUp() override {
    TileFlowFixture::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("mj-hand-end-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    plat::SetAppPathForTests(folder_.string());
  }
  void TearDown() override {
    mj::UnloadRecordBoards();
    plat::SetAppPathForTests("");
    std::filesystem::remove_all(folder_);
    TileFlowFixture::TearDown();
  }

  void OpenTable(float scale = 1.0f) {
    Open(scale);
    for (int id = 191; id <= 200; ++id) pictures.Add("GIF", std::to_string(id), 41, 41);
    for (int r = 0; r <= 3; ++r) {
      mj::ScoreHead[r].name = "玩家" + std::to_string(r);
      mj::ScoreHead[r].PicIndex = std::to_string(r);
      mj::PlayerInfo[r].Coins = 1000;
    }
    mj::SeatRecord[0].Dealer = -1;
    mj::HandNumber = 1;
  }

  using Bytes = std::vector<std::pair<int, int>>;

  // A frame as the server sends it, dispatched.
  void Receive(int code, int seat, std::vector<int> values, const Bytes& bytes) {
    mj::Msg.Fill(0);
    mj::Msg[3] = static_cast<uint8_t>(code);
    mj::Msg[6] = static_cast<uint8_t>(seat);
    values.resize(4, 0);
    for (int k = 0; k < 4; ++k) {
      mj::Msg[8 + 2 * k] = static_cast<uint8_t>((values[k] >> 8) & 0xFF);
      mj::Msg[9 + 2 * k] = static_cast<uint8_t>(values[k] & 0xFF);
    }
    for (auto [at, b] : bytes) mj::Msg[at] = static_cast<uint8_t>(b);
    mj::info.code = code;
    mj::info.seatBit = seat & 15;
    for (int k = 0; k < 4; ++k) mj::info.value[k] = static_cast<int16_t>(mj::Msg[8 + 2 * k] << 8 | mj::Msg[9 + 2 * k]);
    mj::DispatchServerMessage(mj::info);
  }

  // Eight little-endian bytes of a signed amount at the offset.
  static Bytes Le64(int at, int64_t v) {
    Bytes out;
    for (int k = 0; k < 8; ++k) out.push_back({at + k, static_cast<int>((static_cast<uint64_t>(v) >> (8 * k)) & 0xFF)});
    return out;
  }
  static Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // A result frame: the seat's amount (sign in value(1)) and hu points.
  void Result(int seat, int64_t amount, int64_t points = 0, bool drawn = false) {
    Bytes b = Join(Le64(16, amount < 0 ? -amount : amount), Le64(28, points < 0 ? -points : points));
    b.push_back({27, points < 0 ? 0 : 1});
    b.push_back({24, drawn ? 1 : 0});
    Receive(mj::MSG_HAND_RESULT, seat, {0, amount < 0 ? 0 : 1}, b);
  }
  // A settlement frame with four (item, value) pairs.
  void Items(int seat, std::vector<std::pair<int, int>> pairs, const Bytes& more = {}) {
    Bytes b = more;
    for (int j = 0; j < static_cast<int>(pairs.size()); ++j) {
      b.push_back({8 + 2 * j, pairs[j].first});
      b.push_back({9 + 2 * j, pairs[j].second});
    }
    Receive(mj::MSG_SETTLE_ITEM, seat, {}, b);
  }
  // The seat's special frame: the final amount's magnitude and sign, the room
  // base in hundreds, the currency item and hand type.
  void Special(int seat, double final, int base, int handType = 0, const Bytes& more = {}) {
    Bytes b = Le64(16, static_cast<int64_t>(final < 0 ? -final : final));
    b.push_back({92, base >> 8});
    b.push_back({93, base & 0xFF});
    Items(seat, {{1, handType}, {14, 1}, {15, final < 0 ? 0 : 1}, {17, 0}}, Join(b, more));
  }

  // A whole hand's end: four results, then sixteen settlement frames in which
  // each seat's special frame carries its final amount.
  void SettleHand(const int64_t (&amounts)[4], int base = 1, const int (&types)[4] = {0, 0, 0, 0}) {
    for (int i = 0; i < 4; ++i) Result(kSeatCode[i], amounts[i]);
    for (int i = 0; i < 4; ++i) {
      Special(kSeatCode[i], static_cast<double>(amounts[i]), base, types[i]);
      for (int f = 0; f < 3; ++f) Items(kSeatCode[i], {{18, 0}});
    }
  }

  std::vector<std::string> Lines(int list) const { return mj::Score().State[list].Items(); }

  // The queued frames, taken out of the send ring.
  std::vector<mj::MessageFrame> TakeQueued() {
    std::vector<mj::MessageFrame> out;
    mj::MessageFrame f;
    while (mj::TakeQueuedFrame(f)) out.push_back(f);
    return out;
  }

  std::filesystem::path folder_;
};

}  // namespace testsupport
