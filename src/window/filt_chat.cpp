#include "window/filt_chat.h"

#include "platform/text.h"

namespace mj {

namespace {

// The order matters: a longer word goes before a word it contains ("婊子养的"
// before "婊子"). The first four places hold personal names that the operator
// of the game decides on; the ones here stand in for them.
constexpr const char* kBannedWords[] = {
    "柯罗明",   "维巴德", "达维莫", "洛克辛", "法轮功", "他妈的", "她妈的", "它妈的",
    "婊子养的", "婊子",   "淫",     "色情",   "黄色",   "shit",   "fuck",
};

}  // namespace

std::string FilterBannedWords(const std::string& text) {
  std::string out = text;
  for (const char* word : kBannedWords) out = plat::ReplaceAll(out, word, "");
  return out;
}

}  // namespace mj
