// Ending the process and the single-instance lock. The seams tests use are in
// process_for_tests.h.
#pragma once

#include <functional>
#include <string>

namespace plat {

// Every ending of the client goes through here: the registered clean-ups run
// (lobby link socket, instance lock), then the process ends at once.
[[noreturn]] void EndProcess(int exitCode = 0);

// Clean-up run by EndProcess, newest first. Returns an id for RemoveCleanup.
int AddCleanup(std::function<void()> cleanup);
void RemoveCleanup(int id);

// The per-user folder for the client's runtime files ($XDG_RUNTIME_DIR/velmora,
// or /tmp/velmora-<uid>), created with mode 0700. Empty when it cannot be used
// safely (owned by another user, or open to group or others).
std::string PrivateRuntimeDir(const std::string& leaf);

// True when another instance holds the lock. Otherwise takes the lock and holds
// it for the life of the process.
bool AnotherInstanceRunning();

// The folder of the running program (the design's application folder).
std::string AppPath();

}  // namespace plat
