// Number rules of the design: 16- and 32-bit integers that raise the overflow
// error instead of wrapping, stores from fractions that round halves to even,
// truncating integer division, and the two ways of reading a number from text
// (the lenient leading number and the strict conversion).
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "platform/errors.h"

namespace plat {

// Rounds to the nearest whole number, exact halves to the even neighbour
// (37.5 -> 38, 12.5 -> 12, -2.5 -> -2).
double RoundHalfEven(double v);

template <typename T>
T NarrowChecked(long long v) {
  if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
      v > static_cast<long long>(std::numeric_limits<T>::max()))
    RaiseOverflow();
  return static_cast<T>(v);
}

// A fraction stored into an integer: rounded half to even, then range-checked.
template <typename T>
T RoundToChecked(double v) {
  if (!(v == v)) RaiseOverflow();  // NaN
  const double r = RoundHalfEven(v);
  if (r < static_cast<double>(std::numeric_limits<T>::min()) || r > static_cast<double>(std::numeric_limits<T>::max()))
    RaiseOverflow();
  return static_cast<T>(r);
}

// An integer variable of the design's width. Reading gives the plain value;
// every store is checked, a store from a fraction rounds half to even.
template <typename T>
class Checked {
  static_assert(std::is_integral_v<T>);

 public:
  using value_type = T;
  constexpr Checked() = default;
  template <typename I, std::enable_if_t<std::is_integral_v<I> || std::is_enum_v<I>, int> = 0>
  Checked(I v) : v_(NarrowChecked<T>(static_cast<long long>(v))) {}  // NOLINT
  template <typename F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
  Checked(F v) : v_(RoundToChecked<T>(static_cast<double>(v))) {}  // NOLINT
  template <typename U>
  Checked(Checked<U> o) : v_(NarrowChecked<T>(static_cast<long long>(o.get()))) {}  // NOLINT

  constexpr operator T() const { return v_; }  // NOLINT
  constexpr T get() const { return v_; }

  Checked& operator+=(long long d) { return Set(static_cast<long long>(v_) + d); }
  Checked& operator-=(long long d) { return Set(static_cast<long long>(v_) - d); }
  Checked& operator*=(long long d) { return Set(static_cast<long long>(v_) * d); }
  Checked& operator++() { return Set(static_cast<long long>(v_) + 1); }
  Checked& operator--() { return Set(static_cast<long long>(v_) - 1); }
  T operator++(int) {
    T old = v_;
    ++*this;
    return old;
  }
  T operator--(int) {
    T old = v_;
    --*this;
    return old;
  }

 private:
  Checked& Set(long long v) {
    v_ = NarrowChecked<T>(v);
    return *this;
  }
  T v_ = 0;
};

using Int16 = Checked<int16_t>;
using Int32 = Checked<int32_t>;
using Byte = Checked<uint8_t>;

// Integer division that truncates toward zero; division by zero raises.
long long IntDiv(long long a, long long b);

// The leading number of a text: blanks skipped, an optional sign, digits with an
// optional fraction and exponent; whatever follows is ignored; no number gives 0.
// Also reads "&H" hexadecimal and "&O" octal prefixes.
double LeadingNumber(std::string_view text);

// Strict conversions of a whole text: surrounding blanks allowed, the rest must be
// a number; a fraction rounds half to even. Empty or non-numeric text raises the
// type-mismatch error, a value out of range raises overflow.
int16_t StrictInt16(std::string_view text);
// A network port: 0 to 65535 by the same strict rule.
uint16_t StrictPort(std::string_view text);

}  // namespace plat
