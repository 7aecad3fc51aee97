// Korvex: the table client's sample prop plug-in. It accepts every player,
// offers treasure chests, queues what its script file (korvex.txt beside it)
// says on the events it hears of, and answers each hand's end with score
// lines and chest gold for every seated player. A deployment starts from here.
#include <dlfcn.h>
#include <sys/stat.h>

#include <array>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settlement/prop_component.h"

// Arrays of unknown bound have no sizeof here, so each picture comes with its byte count as a
// separate symbol, and the two must stay in step.
extern const unsigned char kChestPng[];
extern const unsigned long kChestPngSize;
extern const unsigned char kOpenChestPng[];
extern const unsigned long kOpenChestPngSize;

namespace korvex {

namespace {

constexpr std::size_t kScriptLimit = 64 * 1024;
constexpr int kTipMs = 500;
constexpr int kTipTicks = 6;

// One "on" line of the script. Fire compares the event as a whole string, so it must be spelled
// exactly as the caller builds it.
struct Rule {
  std::string event;   // "start", "hand", "end" or "frame <code>"
  std::string action;  // "line", "tip" or "send"
  std::string text;    // the line or tip; for send "<code> <value>"
};

// One queued item: kind 0 is a line, 1 a tip, 2 a frame to send. Fire fills it by position in
// braces, so reordering the members changes what its values mean.
struct Output {
  int16_t kind;
  std::string text;
  std::vector<uint8_t> frame;
  std::vector<int32_t> geometry;
  std::array<int32_t, 5> params{};
};

// The folder this library was loaded from.
std::string OwnFolder() {
  Dl_info where{};
  // Looking up the address of a function in this library yields the library's own path rather than
  // the host program's.
  if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &where) || !where.dli_fname) return {};
  const std::string path = where.dli_fname;
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The script, read only when it is a regular file of modest size.
std::string ReadScript(const std::string& path) {
  struct stat st {};
  // A missing, irregular or oversized script reads as empty, which leaves no rules and the
  // members' defaults. The check comes before the open because opening a pipe could block.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kScriptLimit)
    return {};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Takes what the word-by-word reading left of the line. Only leading spaces go, so spaces inside
// and after the text survive.
std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const auto first = rest.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : rest.substr(first);
}

std::vector<uint8_t> Png(const unsigned char* bytes, unsigned long size) { return {bytes, bytes + size}; }

class Korvex final : public mj::PropComponent {
 public:
  int32_t InterfaceVersion() const override { return mj::kPropInterfaceVersion; }

  bool Initdll(std::string&, std::string&, const std::string&, int64_t, const std::string&, int16_t& screenMode,
               int16_t&) override {
    // The layout is written for the full scale; with mode 2, x = 512 becomes 400.
    scale_ = screenMode == 2 ? 0.78125 : 1.0;
    // The scale and the rules must both be in place before "start" fires, since a tip's geometry
    // is scaled when it is queued.
    LoadScript(OwnFolder() + "/korvex.txt");
    Fire("start");
    return true;
  }

  // Places and pictures are filled in even when the script turns the chests off; only the result
  // tells the host. At the small scale the columns are 68.75 apart and the rows 50, before
  // rounding.
  bool GetBaoInfo(std::array<mj::PropPoint, 15>& chestPos, mj::PropPoint& centerPos,
                  std::array<mj::PropPoint, 4>& seatPos, mj::PropPoint& tipPos, std::array<int16_t, 2>& animTimer,
                  mj::PropPicture& chestPicture, mj::PropPoint& chestSize, mj::PropPicture& openPicture,
                  mj::PropPoint& openSize) override {
    // Three rows of five inside the walls: the own chests lowest, the other
    // seats' groups above them, the tip below the top wall. The host shows the
    // chest picture at its own size at every scale: the places keep it clear
    // of its neighbours at the smallest table too.
    for (int group = 0; group < 3; ++group)
      for (int j = 0; j < 5; ++j)
        chestPos[static_cast<std::size_t>(5 * group + j)] = {S(304 + 88 * j), S(420 - 64 * group)};
    centerPos = {S(512), S(360)};
    seatPos = {{{S(430), S(600)}, {S(40), S(300)}, {S(430), S(90)}, {S(900), S(300)}}};
    tipPos = {S(512), S(256)};
    animTimer = {anim_[0], anim_[1]};
    chestPicture.png = Png(kChestPng, kChestPngSize);
    chestSize = {S(64), S(48)};
    openPicture.png = Png(kOpenChestPng, kOpenChestPngSize);
    openSize = {S(96), S(72)};
    return chests_;
  }

  bool SetUserinfo(const std::string& nickname, const std::string&, uint8_t, int16_t seat, bool, uint8_t,
                   const std::string&, const std::string&) override {
    // A non-empty name is also what marks the seat as taken in GetScoreInfo. A seat out of range
    // is ignored, yet still accepted.
    if (seat >= 0 && seat <= 3) names_[static_cast<std::size_t>(seat)] = nickname;
    return true;
  }
  void ClearUser(int16_t seat) override {
    if (seat >= 0 && seat <= 3) names_[static_cast<std::size_t>(seat)].clear();
  }
  void rec_state(int16_t, bool, int16_t&) override {}
  void Ainit(const std::string&) override {}

  // Byte 3 carries the code, as in the frames Fire builds. It is matched as decimal text, so a
  // rule for "frame 07" never hears code 7.
  void Rec_MSG(mj::PropFrameBytes& frame) override { Fire("frame " + std::to_string(frame[3])); }

  void InitShowNext(bool newHand) override {
    if (newHand) {
      handEnd_ = false;
      Fire("hand");
    }
  }
  void InitShowEnd() override {
    handEnd_ = true;
    Fire("end");
  }

  int16_t CheckSendBuff() override { return static_cast<int16_t>(queue_.size()); }

  // Hands over the oldest item and removes it. With an empty queue the arguments stay untouched,
  // so the caller has to ask CheckSendBuff first.
  void GetSendBuff(mj::PropPicture&, std::string& text, std::vector<uint8_t>& frame, int16_t& kind,
                   std::vector<int32_t>& geometry, std::array<int32_t, 5>& params) override {
    if (queue_.empty()) return;
    Output o = queue_.front();
    queue_.pop_front();
    kind = o.kind;
    text = o.text;
    frame = o.frame;
    geometry = o.geometry;
    params = o.params;
  }

  int16_t GetScoreInfo(std::array<std::string, 4>& scoreLines, std::array<double, 4>& chestGold,
                       std::array<std::array<std::string, 4>, 2>& chestText) override {
    // Before a hand's end nothing is written. Afterwards the same answer can be fetched
    // repeatedly, until InitShowNext reports a new hand.
    if (!handEnd_) return 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const bool seated = !names_[i].empty();
      scoreLines[i] = seated ? "宝箱奖励|" + std::to_string(gold_) + "金币" : "";
      chestGold[i] = seated ? gold_ : 0;
      chestText[0][i] = names_[i];
      chestText[1][i] = seated ? reward_ : "";
    }
    return 1;
  }

  void ShowGif(int16_t, bool) override {}
  // Drops whatever has not been fetched yet; rules and names stay.
  void InitExit(int16_t&) override { queue_.clear(); }
  void SetKeyDown(int16_t) override {}
  void setbankstate(int16_t) override {}
  void FixBuffPos() override {}
  void UpdataMyProp(bool) override {}

 private:
  // Adding a half before the cast rounds to nearest, for non-negative values: 430 at the small
  // scale is 335.94 and gives 336.
  int32_t S(int v) const { return static_cast<int32_t>(v * scale_ + 0.5); }

  void LoadScript(const std::string& path) {
    rules_.clear();
    std::istringstream lines(ReadScript(path));
    for (std::string line; std::getline(lines, line);) {
      // Scripts with Windows line ends would otherwise carry the carriage return into the texts.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream in(line);
      std::string word;
      in >> word;
      if (word == "on") {
        Rule rule;
        in >> rule.event;
        // A frame event takes two words: "on frame 17 tip Hello" gives event "frame 17", action
        // "tip", text "Hello".
        if (rule.event == "frame") {
          std::string code;
          in >> code;
          rule.event += " " + code;
        }
        in >> rule.action;
        rule.text = Rest(in);
        rules_.push_back(rule);
      } else if (word == "gold") {
        in >> gold_;
      } else if (word == "reward") {
        reward_ = Rest(in);
      } else if (word == "chests") {
        std::string on;
        in >> on;
        // Only the exact word "off" turns the chests off.
        chests_ = on != "off";
      } else if (word == "anim") {
        in >> anim_[0] >> anim_[1];
      }
    }
  }

  // Every rule for the event queues its output, in script order; an unknown action queues nothing.
  void Fire(const std::string& event) {
    for (const Rule& rule : rules_) {
      if (rule.event != event) continue;
      if (rule.action == "line") {
        queue_.push_back({0, rule.text, {}, {}, {}});
      } else if (rule.action == "tip") {
        const std::vector<int32_t> geometry = {S(300), S(30), S(362), S(240)};
        queue_.push_back({1, rule.text, {}, geometry, {kTipMs, kTipTicks, 12, 0x00FFFF, 2}});
      } else if (rule.action == "send") {
        std::istringstream in(rule.text);
        int code = 0, value = 0;
        in >> code >> value;
        std::vector<uint8_t> frame(272, 0);
        frame[3] = static_cast<uint8_t>(code);
        // The value goes in high byte first and keeps only its low 16 bits: "7 513" puts 7 in byte
        // 3, 2 in byte 8 and 1 in byte 9.
        frame[8] = static_cast<uint8_t>(value >> 8 & 0xFF);
        frame[9] = static_cast<uint8_t>(value & 0xFF);
        queue_.push_back({2, "", frame, {}, {}});
      }
    }
  }

  double scale_ = 1.0;
  std::vector<Rule> rules_;
  std::deque<Output> queue_;
  std::array<std::string, 4> names_;
  bool handEnd_ = false;
  bool chests_ = true;
  int gold_ = 1000;
  std::string reward_;
  std::array<int16_t, 2> anim_{50, 20};
};

}  // namespace

}  // namespace korvex

// C linkage keeps the name unmangled for a lookup by name. The library keeps no pointer to the new
// object, so its lifetime is the caller's concern.
extern "C" __attribute__((visibility("default"))) mj::PropComponent* CreatePropComponent() {
  return new korvex::Korvex();
}
