#pragma once
// A readable copy of the scene's depth after the opaque pass, for shaders that
// compare a surface with what lies behind it (the water's soft edges). The
// source framebuffer's own depth stays bound for the later passes: sampling a
// buffer while it is attached is undefined in GL, so the picture is copied,
// never shared. GL thread only.

namespace engine {

/// The texture format a depth buffer of `bits` (float or normalized, with or
/// without stencil) is copied into: a blit copies depth only between equal
/// formats. 0 (GL_NONE) when there is none.
unsigned int DepthCopyFormat(int bits, bool isFloat, bool withStencil);

class DepthTexture {
 public:
  ~DepthTexture();
  /// Copies the depth of framebuffer `source` (0: the window) of the given size,
  /// (re)creating the texture in the source's depth format first when the size
  /// changed. False when the source's depth cannot be copied (one log line; the
  /// texture is gone).
  bool CopyFrom(unsigned int source, int width, int height);
  /// Frees the texture (no-op when there is none).
  void Release();
  /// The GL texture (depth in .r, 0 = near .. 1 = far), 0 when there is none.
  unsigned int Texture() const { return texture_; }

 private:
  bool Create(unsigned int source, int width, int height);
  unsigned int fbo_ = 0, texture_ = 0;
  int width_ = 0, height_ = 0;
  unsigned int source_ = 0;
};

}  // namespace engine
