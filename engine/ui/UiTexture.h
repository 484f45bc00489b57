#pragma once
// Image files (PNG, JPEG) for UI images, read with their pixels kept on the CPU
// until the UI renderer uploads them. Id 0 is the shared atlas; a texture that
// cannot be read gives one warning and id 0, which draws as a plain rectangle.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct UiTexture {
  std::string path;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // kept, so a new GL context can upload it again
  uint32_t glName = 0;        // set by the UI renderer
};

class UiTextures {
 public:
  static constexpr int kAtlas = 0;
  /// The id of the texture at store path `path` (".png", else ".jpg"); 0 when missing.
  static int Load(std::string_view path);
  /// The texture with this id, or nullptr (the atlas has none).
  static UiTexture* Get(int id);
  /// Every texture; the renderer frees their GL names with its context.
  static std::vector<UiTexture>& All();
};

}  // namespace engine
