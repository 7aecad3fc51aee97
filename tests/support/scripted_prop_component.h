// A prop plug-in for tests: every member does nothing and answers what its
// fields say; the calls are logged by name. Tests override what they script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "settlement/prop_component.h"

namespace testsupport {

// Stands in for a real plug-in on the host's side of the interface. A test sets the answer fields
// and queues outputs beforehand, lets the host run, then reads log, frames and fetches to see what
// was called and in which order.
class ScriptedPropComponent : public mj::PropComponent {
 public:
  // One scripted answer of GetSendBuff, handed out once and in queue order.
  struct Output {
    int16_t kind = -1;
    std::string text;
    std::vector<uint8_t> frame;
    std::vector<int32_t> geometry;
    std::array<int32_t, 5> params{};
  };

  int32_t InterfaceVersion() const override { return mj::kPropInterfaceVersion; }
  bool Initdll(std::string&, std::string&, const std::string&, int64_t window, const std::string&, int16_t& screenMode,
               int16_t&) override {
    // Logged before the answer, so a refused start leaves an entry too.
    Log("Initdll");
    lastScreenMode = screenMode;
    lastWindow = window;
    return acceptStart;
  }
  bool GetBaoInfo(std::array<mj::PropPoint, 15>& chestPos, mj::PropPoint& centerPos,
                  std::array<mj::PropPoint, 4>& seatPos, mj::PropPoint& tipPos, std::array<int16_t, 2>& animTimer,
                  mj::PropPicture&, mj::PropPoint& chestSize, mj::PropPicture&, mj::PropPoint& openSize) override {
    Log("GetBaoInfo");
    // Five columns by three rows: chest 7 has column 2 and row 1, which puts it at (260, 260). The
    // positions are filled in even when withChests is false.
    for (int i = 0; i < 15; ++i) chestPos[static_cast<std::size_t>(i)] = {100 + 80 * (i % 5), 200 + 60 * (i / 5)};
    centerPos = {512, 384};
    for (int s = 0; s < 4; ++s) seatPos[static_cast<std::size_t>(s)] = {100 * s, 50 * s};
    tipPos = {512, 300};
    animTimer = anim;
    chestSize = {60, 40};
    openSize = {80, 60};
    return withChests;
  }
  bool SetUserinfo(const std::string&, const std::string& login, uint8_t, int16_t seat, bool, uint8_t,
                   const std::string&, const std::string&) override {
    Log("SetUserinfo " + std::to_string(seat) + " " + login);
    return acceptPlayers;
  }
  void ClearUser(int16_t seat) override { Log("ClearUser " + std::to_string(seat)); }
  void rec_state(int16_t kind, bool flag, int16_t& seat) override {
    Log("rec_state " + std::to_string(kind) + (flag ? " on " : " off ") + std::to_string(seat));
  }
  void Ainit(const std::string& file) override { Log("Ainit " + file); }
  void Rec_MSG(mj::PropFrameBytes& frame) override {
    // Only byte 3 goes into the log; the whole frame is kept in frames for closer checks.
    Log("Rec_MSG " + std::to_string(frame[3]));
    frames.push_back(frame);
  }
  void InitShowNext(bool newHand) override { Log(newHand ? "InitShowNext on" : "InitShowNext off"); }
  void InitShowEnd() override { Log("InitShowEnd"); }
  int16_t CheckSendBuff() override {
    // An override from -100 upwards is returned as it is, even a negative one, so a test can
    // announce a count that differs from the queue. At -1000, two queued outputs answer 2.
    return waitingOverride >= -100 ? waitingOverride : static_cast<int16_t>(outputs.size());
  }
  void GetSendBuff(mj::PropPicture&, std::string& text, std::vector<uint8_t>& frame, int16_t& kind,
                   std::vector<int32_t>& geometry, std::array<int32_t, 5>& params) override {
    // Counted before the empty check, so a fetch that finds nothing still shows. Neither this call
    // nor CheckSendBuff writes to the log.
    ++fetches;
    if (outputs.empty()) return;
    Output o = outputs.front();
    outputs.pop_front();
    kind = o.kind;
    text = o.text;
    // An output without a frame leaves the caller's buffer as it was, whereas text, geometry and
    // params are overwritten even when empty.
    if (!o.frame.empty()) frame = o.frame;
    geometry = o.geometry;
    params = o.params;
  }
  int16_t GetScoreInfo(std::array<std::string, 4>& lines, std::array<double, 4>& gold,
                       std::array<std::array<std::string, 4>, 2>& texts) override {
    Log("GetScoreInfo");
    // With any other answer the caller's arrays stay untouched.
    if (scoreAnswer == 1) {
      lines = scoreLines;
      gold = chestGold;
      texts = chestText;
    }
    return scoreAnswer;
  }
  void ShowGif(int16_t, bool on) override { Log(on ? "ShowGif on" : "ShowGif off"); }
  void InitExit(int16_t& n) override { Log("InitExit " + std::to_string(n)); }
  void SetKeyDown(int16_t key) override { Log("SetKeyDown " + std::to_string(key)); }
  void setbankstate(int16_t state) override { Log("setbankstate " + std::to_string(state)); }
  void FixBuffPos() override { Log("FixBuffPos"); }
  void UpdataMyProp(bool) override { Log("UpdataMyProp"); }

  int Count(const std::string& entry) const {
    int n = 0;
    for (const std::string& e : log)
      if (e == entry) ++n;
    return n;
  }

  // Virtual so that a test can react at the moment of a call; an override that skips this one
  // leaves log and Count empty.
  virtual void Log(const std::string& entry) { log.push_back(entry); }

  std::vector<std::string> log;
  std::vector<mj::PropFrameBytes> frames;
  std::deque<Output> outputs;
  int16_t waitingOverride = -1000;  // below -100: the number of scripted outputs
  int fetches = 0;
  bool acceptStart = true;
  bool acceptPlayers = true;
  bool withChests = true;
  std::array<int16_t, 2> anim{50, 10};
  // Stays -1 until Initdll has been called.
  int64_t lastWindow = -1;
  int16_t lastScreenMode = 0;
  int16_t scoreAnswer = 1;
  std::array<std::string, 4> scoreLines;
  std::array<double, 4> chestGold{};
  std::array<std::array<std::string, 4>, 2> chestText;
};

}  // namespace testsupport
