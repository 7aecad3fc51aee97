// Forms unloaded while one of their own handlers may still be running. They
// are kept until no handler of theirs runs, so an unload never destroys a form
// under the handler that asked for it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace plat {

template <typename T>
class UnloadedForms {
 public:
  // Marks a handler of one of these forms as running for its lifetime.
  class HandlerScope {
   public:
    explicit HandlerScope(UnloadedForms& forms) : forms_(forms) { ++forms_.running_; }
    ~HandlerScope() { --forms_.running_; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

   private:
    UnloadedForms& forms_;
  };

  void Keep(std::unique_ptr<T> form) { kept_.push_back(std::move(form)); }
  // Destroys the kept forms, unless one of their handlers is still running.
  void ReleaseIfIdle() {
    if (running_ == 0) kept_.clear();
  }

 private:
  std::vector<std::unique_ptr<T>> kept_;
  int running_ = 0;
};

}  // namespace plat
