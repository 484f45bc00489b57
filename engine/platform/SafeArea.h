#pragma once
// The unsafe edges of a window: what a notch, rounded corners or a home bar cover.

namespace engine {

/// Unsafe edges of the window (a notch, rounded corners, a home bar) in window pixels.
struct SafeAreaInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SafeAreaInsets&) const = default;
};

}  // namespace engine
