#pragma once
// Textures by resource path (PNG files), loaded on first use. A missing or broken
// file gives one warning and a magenta texture. GL thread only.

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

/// Pixel layouts of textures made from memory.
enum class TextureFormat { Rgba8, R8 };

/// A texture from pixels in memory (rows as given), linear, clamped at its edges,
/// without mipmaps: what UI images and the UI's glyph atlas need. GL thread only.
unsigned int CreateTexture(int width, int height, TextureFormat format, const uint8_t* pixels);
/// Rewrites rows [firstRow, firstRow + rows) of a texture made by CreateTexture.
void UpdateTextureRows(unsigned int texture, int width, int firstRow, int rows, TextureFormat format,
                       const uint8_t* pixels);
/// Rewrites the w x h block at (x, y) of a texture made by CreateTexture.
void UpdateTextureBlock(unsigned int texture, int x, int y, int w, int h, TextureFormat format, const uint8_t* pixels);
/// Copies rows [0, rows) of `from` into `to` (both made by CreateTexture, `width`
/// wide and of one format), on the GPU; the bound framebuffers stay bound.
void CopyTextureRows(unsigned int from, unsigned int to, int width, int rows);
void DeleteTexture(unsigned int texture);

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
