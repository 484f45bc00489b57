#pragma once
// Screenshots as PNG files. With --screenshot-dir DIR the renderer writes
// DIR/frame-<N>.png when F12 is pressed and when the run ends, and named requests
// go to DIR/<name>.png: these are the picture the window showed, at its size
// (the 3D scene scaled up from the render resolution, the UI on top). A frame
// kept for no shot is read from the render target, at render resolution.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Renderer;

class Screenshot {
 public:
  /// Writes the last rendered frame to `path` (folders are created): the window's picture
  /// when it was kept, else the render target. False, with a warning, when nothing is
  /// rendered (--no-render) or the file cannot be written.
  static bool Capture(const std::string& path);
  /// The same from a given renderer (its own shots, also while it shuts down).
  static bool Capture(const Renderer& renderer, const std::string& path);
  /// Writes RGBA pixels (top row first) as a PNG, creating its folders; false, with a
  /// warning, when there are too few pixels or the file cannot be written.
  static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
  /// Asks for DIR/<name>.png at the end of this frame; ignored without a screenshot folder.
  static void RequestNamed(const std::string& name);
  /// True while named shots wait for the end of the frame.
  static bool HasRequests();
  /// Writes the pending named shots into `dir` (the renderer calls it after each frame).
  static void FlushRequests(const Renderer& renderer, const std::string& dir);
};

}  // namespace engine
