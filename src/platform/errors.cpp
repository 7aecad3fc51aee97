/*
 * Turns run-time failures into thrown RuntimeError objects carrying a code and message, so no call
 * here returns.
 */
#include "platform/errors.h"

namespace plat {

void RaiseOverflow() { throw RuntimeError(ErrorCode::Overflow, "Overflow"); }

// Throws without testing the range, so callers check first; index 5 with bounds 0 and 3 reads "5
// not in 0..3".
void RaiseSubscript(long long index, long long lo, long long hi) {
  throw RuntimeError(ErrorCode::SubscriptOutOfRange, "Subscript out of range: " + std::to_string(index) + " not in " +
                                                         std::to_string(lo) + ".." + std::to_string(hi));
}

void RaiseTypeMismatch(const std::string& text) {
  throw RuntimeError(ErrorCode::TypeMismatch, "Type mismatch: \"" + text + "\"");
}

void RaiseInvalidCall(const std::string& what) {
  throw RuntimeError(ErrorCode::InvalidCall, "Invalid procedure call: " + what);
}

void RaiseDivisionByZero() { throw RuntimeError(ErrorCode::DivisionByZero, "Division by zero"); }

}  // namespace plat
