#pragma once
// The final throw, as the generator lays the pads for it: how far past the
// final ramp's lip a racer comes down on the pads at a given speed. A throw at
// the ramp's angle, fitted to what the physics does with the racers' sphere.

#include <cmath>

namespace levelgen {

/// Metres past the lip, for a racer leaving the lip at `speed` from a lip `lipY` above the pads' base.
inline double ThrowDistance(double speed, double lipY) {
  constexpr double g = 9.81;
  const double vz = 0.978 * speed, vy = 0.32 * speed, fall = lipY + 0.17;
  return vz * (vy + std::sqrt(vy * vy + 2 * g * fall)) / g - 1.2;
}

}  // namespace levelgen
