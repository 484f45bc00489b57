#pragma once
// A window with an OpenGL 3.3 core context, for the UI sample and render tests.
// Headless runs use SDL's offscreen driver (a real Mesa context, no display).
// The renderer brings the game's real window; this one stays small on purpose.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GlContext {
 public:
  /// Opens the window and makes its context current; check IsValid().
  GlContext(int width, int height, bool headless, const std::string& title = "Flume Rush");
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  bool IsValid() const;
  /// Resizes the window; the drawable follows.
  void Resize(int width, int height);
  /// Window size in window pixels (what pointer positions use).
  int Width() const;
  int Height() const;
  /// Drawable size in framebuffer pixels (differs from the window on high-density screens).
  int DrawableWidth() const;
  int DrawableHeight() const;
  /// Binds the window's framebuffer and clears it to `rgba`.
  void Clear(float r, float g, float b, float a = 1.0f);
  /// Shows the frame; also keeps Screen's size current.
  void Present();
  /// The drawable's pixels, RGBA, top row first. Call before Present.
  std::vector<uint8_t> ReadPixels() const;
  /// Writes the drawable as a PNG; false (and a log line) when it cannot.
  bool SavePng(const std::string& file) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Writes RGBA pixels (top row first) as a PNG; false (and a log line) when it cannot.
bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
