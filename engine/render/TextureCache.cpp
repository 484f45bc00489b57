/*
 * Makes and feeds the renderer's 2D textures through OpenGL, in two separate ways. The free
 * functions build textures from pixels in memory, rewrite parts of them and copy rows on the GPU;
 * their caller owns the result. The cache turns PNG paths into mipmapped, repeating textures on
 * first request, and owns these along with its built-in white, magenta and spot textures. Creation
 * and updates leave the texture bound to GL_TEXTURE_2D, so a GL context must be current
 * throughout, the cache's construction and destruction included.
 */
#include "engine/render/TextureCache.h"

#include <epoxy/gl.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/MipChain.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
// Returns with the new texture still bound, which lets a caller change its parameters straight
// away.
GLuint Upload(int w, int h, const unsigned char* rgba, bool mipmaps) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (!mipmaps) return t;
  std::vector<unsigned char> level;
  // Each level is made from the one before, down to 1 x 1: a 64 x 64 image gets levels 1 to 6. The
  // chain must be complete, or the mipmapped filter could not sample the texture.
  for (int lw = w, lh = h, i = 1; lw > 1 || lh > 1; ++i) {
    level = HalveRgba(i == 1 ? rgba : level.data(), lw, lh, lw, lh);
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  }
  return t;
}

GLuint Solid(unsigned char r, unsigned char g, unsigned char b) {
  const unsigned char px[4] = {r, g, b, 255};
  return Upload(1, 1, px, false);
}
GLenum PixelFormat(TextureFormat f) { return f == TextureFormat::R8 ? GL_RED : GL_RGBA; }
}  // namespace

unsigned int CreateTexture(int width, int height, TextureFormat format, const uint8_t* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // R8 rows are tightly packed: at GL's default alignment of 4, a row 5 pixels wide would be read
  // as 8 bytes and the image would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format == TextureFormat::R8 ? GL_R8 : GL_RGBA8, width, height, 0,
               PixelFormat(format), GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// `pixels` starts at the data of `firstRow`, not at the top of the whole image.
void UpdateTextureRows(unsigned int texture, int width, int firstRow, int rows, TextureFormat format,
                       const uint8_t* pixels) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, width, rows, PixelFormat(format), GL_UNSIGNED_BYTE, pixels);
}

// The block's rows follow each other at `w` pixels, not at the texture's width.
void UpdateTextureBlock(unsigned int texture, int x, int y, int w, int h, TextureFormat format,
                        const uint8_t* pixels) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, PixelFormat(format), GL_UNSIGNED_BYTE, pixels);
}

void CopyTextureRows(unsigned int from, unsigned int to, int width, int rows) {
  GLint drawn = 0, read = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  GLuint fbos[2] = {0, 0};
  glGenFramebuffers(2, fbos);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, to, 0);
  // A blit is clipped by the scissor box, so a leftover one would cut the copy short.
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, width, rows, 0, 0, width, rows, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawn));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  glDeleteFramebuffers(2, fbos);
}

void DeleteTexture(unsigned int texture) {
  if (texture) glDeleteTextures(1, &texture);
}

TextureCache::TextureCache() {
  white_ = Solid(255, 255, 255);
  magenta_ = Solid(255, 0, 255);
  constexpr int kSize = 64;
  std::vector<unsigned char> spot(kSize * kSize * 4, 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Sampling at pixel centres keeps the spot symmetric: columns 0 and 63 give -0.984 and
      // 0.984.
      const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      // Only alpha varies, eased at both ends: halfway out, a = 0.5 gives 127, and the corners
      // clamp to 0. Colour stays white, so filtering brings no dark fringe.
      spot[(y * kSize + x) * 4 + 3] = static_cast<unsigned char>(255 * a * a * (3 - 2 * a));
    }
  spot_ = Upload(kSize, kSize, spot.data(), true);
  // Relies on the spot still being bound, and replaces the repeat set by Upload.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

TextureCache::~TextureCache() {
  // Failed paths all share magenta_, which is deleted once below.
  for (auto& [path, t] : textures_)
    if (t != magenta_) glDeleteTextures(1, &t);
  const GLuint own[] = {white_, magenta_, spot_};
  glDeleteTextures(3, own);
}

unsigned int TextureCache::Get(const std::string& path) {
  if (path.empty()) return white_;
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  const GLuint t = Load(path);
  // Failures are stored too, so a missing file warns once and is not tried again.
  textures_.emplace(path, t);
  return t;
}

unsigned int TextureCache::Load(const std::string& path) {
  const auto bytes = Resources::ReadFile(path, ".png");
  if (!bytes) {
    Log::Warning("Texture \"" + path + "\" not found (" + Resources::FilePath(path, ".png") + "); drawing magenta");
    return magenta_;
  }
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(1);  // GL's first row is the bottom one
  unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                              static_cast<int>(bytes->size()), &w, &h, &n, 4);
  if (!rgba) {
    Log::Warning("Texture " + Resources::FilePath(path, ".png") + " is not a readable PNG (" +
                 stbi_failure_reason() + "); drawing magenta");
    return magenta_;
  }
  const GLuint t = Upload(w, h, rgba, true);
  stbi_image_free(rgba);
  return t;
}

}  // namespace engine
