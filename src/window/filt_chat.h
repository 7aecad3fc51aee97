// The banned-word filter of the received chat lines.
#pragma once

#include <string>

namespace mj {

// The text with every occurrence of each banned word removed, word by word in
// the list's order (each step works on the result of the one before), with
// characters compared exactly.
std::string FilterBannedWords(const std::string& text);

}  // namespace mj
