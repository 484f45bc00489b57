#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <filesystem>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
std::vector<std::string>& Pending() {
  static std::vector<std::string> pending;
  return pending;
}
}  // namespace

bool Screenshot::Capture(const std::string& path) {
  Renderer* r = Renderer::Current();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!r || !r->ReadPixels(rgba, w, h)) {
    Log::Warning("No screenshot " + path +
                 ": no frame to read (nothing is rendered, or it went straight to the window: use --screenshot-dir)");
    return false;
  }
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    Log::Warning("Screenshot " + path + " could not be written");
    return false;
  }
  Log::Info("Screenshot " + path);
  return true;
}

void Screenshot::RequestNamed(const std::string& name) { Pending().push_back(name); }

void Screenshot::FlushRequests(const std::string& dir) {
  auto& pending = Pending();
  if (pending.empty()) return;
  if (!dir.empty())
    for (const std::string& name : pending) Capture(dir + "/" + name + ".png");
  pending.clear();
}

}  // namespace engine
