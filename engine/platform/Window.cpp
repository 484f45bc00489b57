/*
 * Opens an SDL window with a GL context and answers questions about its size, pixels and scale.
 * Open works in a fixed order: the driver hint, video, the framebuffer attributes, the window, the
 * context, and then the swap interval, since each step depends on the ones before it. The other
 * methods use the handles Open stored and assume that it succeeded; Clear and ReadPixels also need
 * this window's context to be current.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/platform/VideoSystem.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

// Defined here so that the header needs no SDL types. Either handle may still be null when Open
// gives up half-way, which is why the destructor checks both.
struct Window::Handles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

namespace {
// SDL reads these attributes while it creates the context, so they are set anew for each attempt.
// Null means the version was refused, and Open can then try another.
SDL_GLContext TryContext(SDL_Window* w, int profile, int major, int minor) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  return SDL_GL_CreateContext(w);
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& s) {
  const char* hint = s.headless ? " (headless runs use SDL's offscreen video driver: SDL_VIDEODRIVER=offscreen "
                                  "needs Mesa's EGL, packages libegl-mesa0 and libgl1-mesa-dri)"
                                : "";
  // Must come before StartVideo, because SDL chooses its driver as video starts. The override
  // priority makes the hint win over the SDL_VIDEODRIVER variable.
  if (s.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // Owned from the start, so each early return below runs the destructor on whatever has been made
  // by then.
  auto win = std::unique_ptr<Window>(new Window());
  win->h_ = std::make_unique<Handles>();
  if (std::string error; !StartVideo(error)) {
    Log::Error("No video: " + error + hint);
    return nullptr;
  }
  // With no display SDL falls back on a driver that shows nothing: a window there
  // would run the game unseen. Only a run that asked for one (--headless, or the
  // driver named in SDL_VIDEODRIVER) may draw where nobody looks.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const bool invisible = driver == "offscreen" || driver == "dummy";
  // For example, a run without --headless that ends up on 'dummy' stops here, but goes on if
  // SDL_VIDEODRIVER is set.
  if (!s.headless && invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    Log::Error("No display to open a window on (SDL found only its '" + driver +
               "' video driver); set DISPLAY, or run with --headless");
    return nullptr;
  }
  // The buffer attributes have to be set before SDL_CreateWindow, as the window's pixel format can
  // be fixed at that point.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.headless) flags |= SDL_WINDOW_HIDDEN;
  win->h_->window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                     s.height, flags);
  if (!win->h_->window) {
    Log::Error(std::string("The window could not be created: ") + SDL_GetError() + hint);
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  SDL_GLContext ctx = nullptr;  // the browser has WebGL 2 (GLES 3.0) only
#else
  SDL_GLContext ctx = TryContext(win->h_->window, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
#endif
  if (!ctx) {
    // Reached when 3.3 core is refused, and in the browser as the only attempt. es_ records the
    // outcome for IsEs.
    ctx = TryContext(win->h_->window, SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
    win->es_ = ctx != nullptr;
  }
  if (!ctx) {
    Log::Error(std::string("No OpenGL 3.3 or GLES 3.0 context: ") + SDL_GetError() + hint);
    return nullptr;  // the destructor closes the window
  }
  win->h_->context = ctx;
  SDL_GL_MakeCurrent(win->h_->window, ctx);
  // An interval of -1 asks for adaptive sync, where a late frame is shown at once; drivers without
  // it refuse, and plain sync (1) is used.
  if (!s.headless && s.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (s.headless || !s.vsync) SDL_GL_SetSwapInterval(0);
  Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return win;
}

// The context goes before the window it was created for.
Window::~Window() {
  if (!h_) return;
  if (h_->context) SDL_GL_DeleteContext(h_->context);
  if (h_->window) SDL_DestroyWindow(h_->window);
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(h_->window, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(h_->window, &w, &h);
  return h;
}

float Window::PixelScaleX() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(h_->window, &w, &h);
  // A window 540 wide with a drawable of 1080 pixels gives 2. A width of zero gives 1, which
  // avoids the division.
  return w > 0 ? static_cast<float>(DrawableWidth()) / w : 1.0f;
}

float Window::PixelScaleY() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(h_->window, &w, &h);
  return h > 0 ? static_cast<float>(DrawableHeight()) / h : 1.0f;
}

void Window::Clear(float r, float g, float b, float a) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, DrawableWidth(), DrawableHeight());
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint8_t> Window::ReadPixels() const {
  const int w = DrawableWidth(), h = DrawableHeight();
  // Widened to size_t before multiplying, so that the byte count of a large drawable does not
  // overflow int.
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  if (pixels.empty()) return pixels;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows are packed without padding, as the row size computed below expects.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom-up; images and pointer positions run top-down.
  const size_t row = static_cast<size_t>(w) * 4;
  // Swaps rows from the outside in. With h = 5, rows 0 and 4 change places, then 1 and 3, and the
  // middle row 2 stays.
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
  return pixels;
}

#ifdef __EMSCRIPTEN__
// The page measures env(safe-area-inset-*) against the canvas (flumerush-phone.js).
EM_JS(void, flume_safe_area, (float* out), {
  var a = window.flumePhone && window.flumePhone.safeArea ? window.flumePhone.safeArea() : [0, 0, 0, 0];
  for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = Number(a[i]) || 0;
});
#endif

// The one place a platform safe area enters the engine. SDL 2.26 has no query for
// it (desktop windows have none); in the browser the page reports the notch.
SafeAreaInsets Window::SafeArea() const {
#ifdef __EMSCRIPTEN__
  float a[4] = {0, 0, 0, 0};
  flume_safe_area(a);
  return {a[0], a[1], a[2], a[3]};
#else
  return {};
#endif
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(h_->window); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(h_->window, title.c_str()); }

}  // namespace engine
