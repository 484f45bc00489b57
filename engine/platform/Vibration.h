#pragma once
// Vibration pulses (placeholder until the haptics backend lands).

#include <vector>

namespace engine {
class Vibration {
 public:
  static void Vibrate(int milliseconds);
  static void SetEnabled(bool on);
  static bool Enabled();
  static const std::vector<int>& Pulses();
  static void ClearPulses();
};
}  // namespace engine
