/*
 * Opens one SDL window with an OpenGL 3.3 core context and wraps clearing, showing and reading
 * back its framebuffer. The constructor stops at the first step that fails and leaves the later
 * handles null; the other methods test those handles and then do nothing or report a size of zero.
 * A frame runs Clear, the drawing, ReadPixels or SavePng if wanted, then Present. The constructor,
 * Resize and Present pass the window size on to Screen, where UI layout reads the height.
 */
#include "engine/ui/GlContext.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
// Private copy: keeps the UI clear of other modules' stb builds at link time.
#include <stb_image_write.h>

#include <filesystem>

#include "engine/loop/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/VideoSystem.h"

namespace engine {

struct GlContext::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

GlContext::GlContext(int width, int height, bool headless, const std::string& title) : impl_(std::make_unique<Impl>()) {
  // SDL reads this hint when it picks a video driver, so it has to be set before StartVideo.
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (std::string error; !StartVideo(error)) {
    Log::Error("No video for the GL context: " + error);
    return;
  }
  // SDL applies these attributes to windows and contexts created afterwards, so they must precede
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!impl_->window) {
    Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
    return;
  }
  impl_->context = SDL_GL_CreateContext(impl_->window);
  if (!impl_->context) {
    Log::Error(std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    return;
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  // The swap interval belongs to the current context, hence after MakeCurrent. 1 waits for the
  // display's refresh; headless runs go unpaced.
  SDL_GL_SetSwapInterval(headless ? 0 : 1);
  Screen::SetSize(Width(), Height());
}

GlContext::~GlContext() {
  // The context goes before the window it was created for; either may be null after a failed
  // constructor.
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
}

// A context is created only after the window, so true here means that both exist.
bool GlContext::IsValid() const { return impl_->context != nullptr; }

void GlContext::Resize(int width, int height) {
  if (!impl_->window) return;
  SDL_SetWindowSize(impl_->window, width, height);
  // Reads the size back instead of passing on the arguments, as the window system may grant a
  // different one.
  Screen::SetSize(Width(), Height());
}

int GlContext::Width() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
  return w;
}

int GlContext::Height() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
  return h;
}

int GlContext::DrawableWidth() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int GlContext::DrawableHeight() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

void GlContext::Clear(float r, float g, float b, float a) {
  if (!IsValid()) return;
  // Drawing may have left another framebuffer bound. The viewport counts framebuffer pixels: an
  // 800x600 window at density 2 needs 1600x1200.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, DrawableWidth(), DrawableHeight());
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlContext::Present() {
  if (!IsValid()) return;
  SDL_GL_SwapWindow(impl_->window);
  // The user can resize the window at any time, so the size is refreshed once a frame.
  Screen::SetSize(Width(), Height());
}

std::vector<uint8_t> GlContext::ReadPixels() const {
  const int w = DrawableWidth(), h = DrawableHeight();
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  if (!IsValid() || pixels.empty()) return pixels;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The finished frame is in the back buffer only until the swap; afterwards its contents are
  // undefined.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom-up; images and pointer positions run top-down.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in. With h = 5 it swaps 0 with 4 and 1 with 3, and the middle row
  // stays.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = pixels.data() + y * row;
    uint8_t* b = pixels.data() + (h - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  return pixels;
}

bool GlContext::SavePng(const std::string& file) const {
  return WritePng(file, DrawableWidth(), DrawableHeight(), ReadPixels());
}

bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widening before the multiplication keeps large sizes from overflowing int. A 2x2 image needs
  // 16 bytes; extra bytes are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::Warning("Cannot write \"" + file + "\": no pixels");
    return false;
  }
  std::error_code ec;
  const auto parent = std::filesystem::path(file).parent_path();
  // A folder that cannot be made is not reported here: the write below then fails and logs it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Warning("Cannot write \"" + file + "\"");
    return false;
  }
  return true;
}

}  // namespace engine
