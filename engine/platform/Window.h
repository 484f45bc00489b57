#pragma once
// The game window and its OpenGL context (3.3 core, or ES 3.0 where that is all
// there is). With `headless` the window lives on SDL's offscreen video driver: a
// real GL context over EGL with nothing on the display.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SafeArea.h"

namespace engine {

struct WindowSettings {
  int width = 540;
  int height = 960;
  bool headless = false;
  bool resizable = true;
  bool vsync = true;
  std::string title;
};

class Window {
 public:
  /// Opens the window and makes its context current; on failure returns nullptr
  /// after one error line (with a hint about the offscreen driver when headless).
  static std::unique_ptr<Window> Open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Drawable size in pixels (what the back buffer holds).
  int DrawableWidth() const;
  int DrawableHeight() const;
  /// Drawable pixels per window coordinate (for pointer positions on high-density screens).
  float PixelScaleX() const;
  float PixelScaleY() const;
  /// The unsafe edges the platform reports for this window, in drawable pixels.
  SafeAreaInsets SafeArea() const;
  /// True for a GLES context: shaders get the "300 es" version line.
  bool IsEs() const { return es_; }
  /// Binds the window's own framebuffer, sets the viewport to the drawable and
  /// clears colour and depth (for programs that draw straight into the window).
  void Clear(float r, float g, float b, float a = 1.0f);
  /// The back buffer's pixels, RGBA, top row first; read them before SwapBuffers.
  std::vector<uint8_t> ReadPixels() const;
  void SwapBuffers();
  void SetTitle(const std::string& title);

 private:
  Window() = default;
  struct Handles;
  std::unique_ptr<Handles> h_;
  bool es_ = false;
};

}  // namespace engine
