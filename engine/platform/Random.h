#pragma once
// Seedable random numbers, one stream for the whole game (main thread only).
// Same seed, same calls: same numbers, on every machine.

#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  /// An integer in [min, max): the upper bound is never drawn; min when max <= min.
  static int Range(int min, int max);
  /// A float in [min, max], both ends included.
  static float Range(float min, float max);
  /// A uniform value in [0, 1], both ends included.
  static float Value();
  /// The next raw 32-bit value.
  static uint32_t NextU32();
};

}  // namespace engine
