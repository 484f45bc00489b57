#pragma once
// Textures by resource path (PNG files), loaded on first use. A missing or broken
// file gives one warning and a magenta texture. GL thread only.

#include <string>
#include <unordered_map>

namespace engine {

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  /// The GL texture for `path`; the white texture for an empty path.
  unsigned int Get(const std::string& path);
  unsigned int White() const { return white_; }
  /// A soft round spot, the default look of particles and blob shadows.
  unsigned int Spot() const { return spot_; }

 private:
  unsigned int Load(const std::string& path);
  std::unordered_map<std::string, unsigned int> textures_;
  unsigned int white_ = 0, magenta_ = 0, spot_ = 0;
};

}  // namespace engine
