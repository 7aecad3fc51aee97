// The one run-time error type of the client. Overflow of a checked integer, an
// index outside a fixed array, a failed strict conversion and an invalid argument
// all raise it; start-up and the dispatcher catch it where the design routes
// errors, anything else that reaches an event handler ends the process.
#pragma once

#include <stdexcept>
#include <string>

namespace plat {

enum class ErrorCode : int {
  InvalidCall = 5,
  Overflow = 6,
  SubscriptOutOfRange = 9,
  DivisionByZero = 11,
  TypeMismatch = 13,
  DeviceError = 57,
};

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(ErrorCode code, const std::string& what) : std::runtime_error(what), code_(code) {}
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseSubscript(long long index, long long lo, long long hi);
[[noreturn]] void RaiseTypeMismatch(const std::string& text);
[[noreturn]] void RaiseInvalidCall(const std::string& what);
[[noreturn]] void RaiseDivisionByZero();

}  // namespace plat
