/*
 * Waits with or without handling events, cuts and measures text, and reads the seats' wealth and
 * the local clock. The functions do not call one another. Around WaitSeconds and WaitMs a caller
 * must expect table state to change, since handlers run inside them; SleepSeconds lets none run.
 */
#include "table/general_helpers.h"

#include <ctime>
#include <functional>

#include "data/player_info.h"
#include "platform/errors.h"
#include "platform/event_loop.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "table/local_clock_for_tests.h"

namespace mj {

void SleepSeconds(float seconds) {
  const int32_t ms = plat::RoundToChecked<int32_t>(static_cast<double>(seconds) * 1000.0);
  plat::BlockThread(ms);
}

void WaitSeconds(float seconds) {
  const double t0 = plat::NowSeconds();
  while (true) {
    const float elapsed = static_cast<float>(plat::NowSeconds() - t0);
    if (elapsed > seconds) return;
    plat::DoEvents();
    // Sleep in the loop until the next event or the moment the wait is over.
    const double endSeconds = t0 + static_cast<double>(seconds);
    // The loop leaves only when elapsed is strictly greater, so one millisecond is added to wake
    // past the end: t0 = 12.5 and 0.5 seconds give 13001. The time is checked again before
    // sleeping because the handlers may have used up the wait.
    const int64_t until = static_cast<int64_t>(endSeconds * 1000.0) + 1;
    if (static_cast<float>(plat::NowSeconds() - t0) <= seconds) plat::Backend().WaitForEvents(until);
  }
}

void WaitMs(int n) {
  const int64_t until = plat::NowMs() + n;
  while (plat::NowMs() < until) plat::HandleEventsUntil(until);
}

std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

int GbkLength(const std::string& text) { return static_cast<int>(plat::Utf8ToGbk(text).size()); }

bool IsNarrowChar(const std::string& character) {
  const std::u32string s = plat::ToU32(character);
  if (s.empty()) plat::RaiseInvalidCall("IsNarrowChar of an empty text");
  return plat::IsNarrow(s[0]);
}

// A line closes after the character that reaches the width, so a wide one can overrun it: at width
// 5 three wide characters count 2, 4, 6 and share one line. Text from a NUL on is dropped; empty
// text adds no line.
void AddWrappedText(plat::ListBox& list, const std::string& text, int width) {
  std::u32string s = plat::ToU32(text);
  const auto nul = s.find(U'\0');
  if (nul != std::u32string::npos) s.resize(nul);
  const std::size_t n = s.size();
  if (n == 0) return;
  int col = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i) {
    col += plat::IsNarrow(s[i]) ? 1 : 2;
    if (i + 1 == n || col >= width) {
      list.AddItem(" " + plat::ToUtf8(std::u32string_view(s).substr(start, i + 1 - start)));
      start = i + 1;
      col = 0;
    }
  }
}

std::string PadRight(const std::string& text, long long width) {
  const plat::Int16 count = width - static_cast<long long>(plat::CharCount(text));
  if (count <= 0) return text;
  return std::string(static_cast<std::size_t>(count.get()), ' ') + text;
}

int32_t MinPositiveWealth() {
  int32_t m = 0;
  for (int i = 0; i <= 3; ++i) {
    if (SeatWealth[i] > 0) {
      m = SeatWealth[i];
      break;
    }
  }
  // Seat 0 needs no second look: if positive, it is already m. With 0, 300, 120, 500 m starts at
  // 300 and ends at 120.
  for (int j = 1; j <= 3; ++j)
    if (SeatWealth[j] > 0 && SeatWealth[j] < m) m = SeatWealth[j];
  return m;
}

std::function<std::tm()> LocalClockForTests;

std::string LocalClockText() {
  std::tm t{};
  if (LocalClockForTests) {
    t = LocalClockForTests();
  } else {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &t);
  }
  return std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min) + ":" + std::to_string(t.tm_sec);
}

}  // namespace mj
