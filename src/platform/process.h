// Ending the process and the single-instance lock.
#pragma once

#include <functional>
#include <string>

namespace plat {

// Every ending of the client goes through here: the registered clean-ups run
// (lobby link socket, instance lock), then the process ends at once.
[[noreturn]] void EndProcess(int exitCode = 0);

// Tests replace the ending: the handler must not return (it throws to unwind).
void SetEndProcessHandler(std::function<void(int)> handler);

// Clean-up run by EndProcess, newest first. Returns an id for RemoveCleanup.
int AddCleanup(std::function<void()> cleanup);
void RemoveCleanup(int id);

// The per-user folder for the client's runtime files ($XDG_RUNTIME_DIR/velmora,
// or /tmp/velmora-<uid>), created with mode 0700. Empty when it cannot be used
// safely (owned by another user, or open to group or others).
std::string PrivateRuntimeDir(const std::string& leaf);

// True when another instance holds the lock. Otherwise takes the lock and holds
// it for the life of the process. Tests can force the answer.
bool AnotherInstanceRunning();
void ForceInstanceCheckForTests(int answer);  // -1 real, 0 no, 1 yes

// The folder of the running program (the design's application folder).
std::string AppPath();
void SetAppPathForTests(const std::string& path);

}  // namespace plat
