// Small helpers shared across the table: the two delays of the animations and
// pauses, the chat log's word wrap, right-aligned numbers and the wealth rule.
#pragma once

#include <string>
#include <vector>

#include "platform/controls.h"

namespace mj {

// Blocks the thread for seconds x 1000 ms (rounded half to even): no window,
// socket or timer event runs meanwhile. What was drawn before is repainted first.
void SleepSeconds(float seconds);
// Keeps handling events until more than the given seconds have passed; any
// handler may run meanwhile and change shared state.
void WaitSeconds(float seconds);
// The same for n milliseconds of the platform's steady clock (virtual under
// test): no wrap, no jumps.
void WaitMs(int n);

// Adds text to the list as lines of about `width` columns (a narrow character
// counts 1, a wide one 2), each line starting with one blank.
void AddWrappedText(plat::ListBox& list, const std::string& text, int width);
// The parts of a text between its "|" marks, in order: the whole text when it
// has none, an empty part beside a mark at either end or between two marks.
std::vector<std::string> SplitAtBars(const std::string& text);
// The text's width in GBK units: 2 per double-byte character, 1 per other.
int GbkLength(const std::string& text);
// True when the system code page writes the (first) character in one byte.
bool IsNarrowChar(const std::string& character);
// The text right-aligned in a field of `width` characters.
std::string PadRight(const std::string& text, long long width);
// The smallest positive SeatWealth value, 0 when none is positive.
int32_t MinPositiveWealth();
// The local time as hour:minute:second, each without leading zeros ("9:5:7").
std::string LocalClockText();

}  // namespace mj
