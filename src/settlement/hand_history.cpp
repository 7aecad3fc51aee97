#include "settlement/hand_history.h"

#include "data/player_info.h"
#include "platform/process.h"
#include "settlement/record_boards.h"
#include "window/ini_file.h"

namespace mj {

namespace {

constexpr int kMaxSavedLines = 1000;  // a count beyond it is a damaged file
const plat::Color kBlack{0, 0, 0};

std::string Section(int hand) { return "juNum:" + std::to_string(hand); }
std::string Num(int i) { return " " + std::to_string(i) + " )"; }
std::string CountKey(int i) { return "count(" + Num(i); }
std::string LineKey(int i, int j) { return CountKey(i) + "(" + Num(j); }

// The count of a list as saved, or -1 when it is missing or cannot be a count
// (not a number, a fraction, negative or beyond kMaxSavedLines).
// Plain decimal digits, optionally with a fraction that is dropped, are the
// only counts this file ever holds.
int SavedCount(const std::string& text) {
  std::size_t i = 0;
  long long n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    n = n * 10 + (text[i] - '0');
    if (n > kMaxSavedLines) return -1;
    ++i;
  }
  if (i == 0) return -1;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  return i == text.size() ? static_cast<int>(n) : -1;
}

}  // namespace

std::string HandRecordFile() { return classIniFile::JoinPath(plat::AppPath(), "info.qr"); }

void SaveHandRecord(int hand) {
  ScoreForm& board = Score();
  classIniFile::KeyValues keys;
  for (int i = 0; i <= 3; ++i) {
    keys.emplace_back("name(" + Num(i), ScoreHead[i].name);
    keys.emplace_back("PicIndex(" + Num(i), ScoreHead[i].PicIndex);
  }
  for (int i = 0; i <= 7; ++i) {
    const plat::ListBox& list = board.State[i];
    keys.emplace_back(CountKey(i), std::to_string(list.ListCount()));
    for (int j = 0; j < list.ListCount(); ++j) keys.emplace_back(LineKey(i, j), list.List(j));
  }
  for (int i = 0; i <= 3; ++i) {
    const plat::Color c = board.State[i].ForeColor();
    const int32_t bgr = c.r | c.g << 8 | c.b << 16;
    keys.emplace_back(CountKey(i) + " ForeColor", std::to_string(bgr));
  }
  classIniFile ini;
  ini.INIFileName(HandRecordFile());
  ini.WriteIniKeys(Section(hand), keys);
}

void LoadHandRecord(int hand) {
  if (hand == 0) return;
  const std::string section = Section(hand);
  classIniFile ini;
  ini.INIFileName(HandRecordFile());
  ScoreForm& board = Score();
  for (int i = 0; i <= 7; ++i) {
    const int n = SavedCount(ini.GetIniKey(section, CountKey(i)));
    if (n < 0) return;
    plat::ListBox& list = board.State[i];
    while (list.ListCount() < n) list.AddItem(" ");
    while (list.ListCount() > n) list.RemoveItem(list.ListCount() - 1);
    for (int j = 0; j < n; ++j) {
      const std::string line = ini.GetIniKey(section, LineKey(i, j));
      list.SetList(j, line.empty() ? " " : line);
    }
  }
  for (int i = 0; i <= 3; ++i) board.ID[i].SetForeColor(kBlack);
  for (int i = 0; i <= 3; ++i) board.State[i].SetForeColor(kBlack);
}

}  // namespace mj
