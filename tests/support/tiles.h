// Seat and tile codes for tests and benchmarks, and the tile lists the tile
// flow and the operations take. Standard library and the platform's numbers
// only, so that a benchmark can use it without the test backends.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace testsupport {

// Seat codes: 8 east, 4 south, 2 west, 1 north. With the own seat east the
// left seat is south, the top west and the right north.
inline constexpr int kEast = 8, kSouth = 4, kWest = 2, kNorth = 1;
// Relative seat (0 own, 1 left, 2 top, 3 right) to its seat code, own seat east.
inline constexpr int kSeatCode[4] = {kEast, kSouth, kWest, kNorth};

// Tile codes: suit bit x 16 + rank.
inline constexpr int Tiao(int r) { return 0x20 + r; }
inline constexpr int Wan(int r) { return 0x40 + r; }
inline constexpr int Tong(int r) { return 0x80 + r; }
inline constexpr int Wind(int r) { return 0x10 + r; }

// The four values of a deal, draw or reveal frame.
inline plat::FixedArray<plat::Int16, 0, 3> Four(int a, int b, int c, int d) {
  plat::FixedArray<plat::Int16, 0, 3> t;
  t[0] = a;
  t[1] = b;
  t[2] = c;
  t[3] = d;
  return t;
}

// The three tiles of an operation.
inline plat::FixedArray<plat::Int16, 0, 2> Three(int a, int b, int c) {
  plat::FixedArray<plat::Int16, 0, 2> t;
  t[0] = a;
  t[1] = b;
  t[2] = c;
  return t;
}

}  // namespace testsupport
