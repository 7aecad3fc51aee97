// The two-line system list under the table (Sysmsg 0 and 1): what the client
// tells the player about the connection, the seats and the hand. Lines are
// either set (a state replaces what was there) or shifted in (news: the newest
// line goes last, the one before it moves up).
#pragma once

#include <cstddef>
#include <string>

namespace mj {

// A line shifted in is cut to this many characters by the callers that cut it
// (the chat and the plug-in's messages; the chest show's result is not cut).
inline constexpr std::size_t kSystemLineChars = 45;

// The first line shows text; the second is left as it is. An empty text
// leaves the first line empty.
void ShowSystemLine(const std::string& text);
// The first line shows first, the second line second (empty: nothing).
void ShowSystemLines(const std::string& first, const std::string& second = {});
// Both lines empty.
inline void ClearSystemLines() { ShowSystemLines({}); }

// When a line counts as free for a line shifted in.
enum class FreeLine {
  kNoEntry,    // it holds no entry (the plug-in's and the chest show's rule)
  kEmptyText,  // it holds no entry or an empty one (the chat's rule)
};
// Shifts text in: into the first line while both are free, into the second
// while only it is free; otherwise the second line's text moves up into the
// first and text takes the second. Nothing without a table window.
void ShiftInSystemLine(const std::string& text, FreeLine free);

}  // namespace mj
