// For tests only: the seams of src/platform/process.h that tests use to take
// the process's ending, the instance check and the application folder into
// their own hands. Production code never includes this header.
#pragma once

#include <functional>
#include <string>

namespace plat {

// Replaces the ending: the handler must not return (it throws to unwind).
void SetEndProcessHandler(std::function<void(int)> handler);

// Forces the answer of AnotherInstanceRunning: -1 real, 0 no, 1 yes.
void ForceInstanceCheckForTests(int answer);

// Replaces the folder AppPath reports; empty: the real one again.
void SetAppPathForTests(const std::string& path);

}  // namespace plat
