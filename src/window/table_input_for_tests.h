// Test-only: the boss key's reply limit, replaceable so that a test can name
// the limit the boss key sets.
#pragma once

#include <functional>

namespace mj {

// The boss key's reply limit, 0 or 1 with equal chance.
extern std::function<int()> BossReplyLimit;

}  // namespace mj
