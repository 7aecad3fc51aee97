// Fixed arrays with declared bounds, as the design declares them (Lo..Hi, both
// inclusive). Every index is checked: nothing the server, the lobby or a file
// sends can reach memory outside an array.
#pragma once

#include <array>
#include <cstddef>

#include "platform/errors.h"

namespace plat {

template <typename T, long long Lo, long long Hi>
class FixedArray {
  static_assert(Hi >= Lo, "empty array");

 public:
  static constexpr long long kLo = Lo;
  static constexpr long long kHi = Hi;
  static constexpr std::size_t kSize = static_cast<std::size_t>(Hi - Lo + 1);

  T& operator[](long long i) { return items_[Offset(i)]; }
  const T& operator[](long long i) const { return items_[Offset(i)]; }

  void Fill(const T& v) { items_.fill(v); }
  constexpr std::size_t size() const { return kSize; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }

 private:
  static std::size_t Offset(long long i) {
    if (i < Lo || i > Hi) RaiseSubscript(i, Lo, Hi);
    return static_cast<std::size_t>(i - Lo);
  }
  std::array<T, kSize> items_{};
};

template <typename T, long long Lo1, long long Hi1, long long Lo2, long long Hi2>
class FixedArray2 {
 public:
  T& operator()(long long i, long long j) { return rows_[i][j]; }
  const T& operator()(long long i, long long j) const { return rows_[i][j]; }
  void Fill(const T& v) {
    for (auto& row : rows_) row.Fill(v);
  }

 private:
  FixedArray<FixedArray<T, Lo2, Hi2>, Lo1, Hi1> rows_{};
};

}  // namespace plat
