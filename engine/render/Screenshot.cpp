/*
 * Saves the renderer's last frame as a PNG, either at once or through a list of names that waits
 * for the end of the frame. RequestNamed only appends a name; FlushRequests later turns each one
 * into a path and sends it through Capture, which reads the pixels and passes them to WritePng.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <filesystem>
#include <vector>

#include "engine/platform/EngineLocal.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
struct PendingShots {
  std::vector<std::string> names;
};
std::vector<std::string>& Pending() { return EngineLocal<PendingShots>().names; }
}  // namespace

bool Screenshot::Capture(const std::string& path) {
  if (const Renderer* r = Renderer::Current()) return Capture(*r, path);
  Log::Warning("No screenshot " + path + ": nothing is rendered");
  return false;
}

bool Screenshot::Capture(const Renderer& r, const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!r.ReadShownFrame(rgba, w, h) && !r.ReadPixels(rgba, w, h)) {
    Log::Warning("No screenshot " + path +
                 ": no frame to read (nothing is rendered, or it went straight to the window: use --screenshot-dir)");
    return false;
  }
  if (!WritePng(path, w, h, rgba)) return false;
  Log::Info("Screenshot " + path);
  return true;
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // The cast makes the product size_t rather than int; a 1920 x 1080 picture needs 8294400 bytes,
  // and a larger buffer passes too.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::Warning("Cannot write \"" + path + "\": no pixels");
    return false;
  }
  // With an error code, a folder that cannot be created does not throw; the failed write below
  // reports it.
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Warning("Screenshot " + path + " could not be written");
    return false;
  }
  return true;
}

void Screenshot::RequestNamed(const std::string& name) { Pending().push_back(name); }

bool Screenshot::HasRequests() { return !Pending().empty(); }

void Screenshot::FlushRequests(const Renderer& renderer, const std::string& dir) {
  auto& pending = Pending();
  if (pending.empty()) return;
  // Without a folder the names are dropped unwritten, and a failed capture is not retried either.
  if (!dir.empty())
    for (const std::string& name : pending) Capture(renderer, dir + "/" + name + ".png");
  pending.clear();
}

}  // namespace engine
