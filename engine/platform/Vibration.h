#pragma once
// Short haptic pulses (a knock-off, a landing) behind the game's vibration
// switch. A pulse goes to the first haptic device that can rumble (the phone's
// vibrator; a pad on the desktop), opened on the first pulse; with no device
// the pulse is only recorded. Headless runs never touch a device. Every new
// Engine starts enabled with no pulses. Main thread only.

#include <cstddef>
#include <vector>

namespace engine {

class Vibration {
 public:
  /// One pulse of `milliseconds` (1 .. 5000; others are logged and ignored);
  /// does nothing while disabled.
  static void Vibrate(int milliseconds);
  /// The game's vibration switch; starts enabled.
  static void SetEnabled(bool on);
  static bool Enabled();
  /// Pulses actually given (in milliseconds) since the last ClearPulses; a long
  /// run keeps only its latest ones, at least kPulsesKept of them.
  static const std::vector<int>& Pulses();
  static constexpr size_t kPulsesKept = 1024;
  static void ClearPulses();

  /// Whether pulses reach real hardware. Each engine starts enabled with no pulses,
  /// reaching the device in a window (not headless, not --no-render), and closes
  /// the device it opened as it ends.
  static void UseDevice(bool useDevice);
};

}  // namespace engine
