#pragma once
// The UI pass: draws the UI system's draw list with the render module's shader
// and texture code (so it runs on GLES wherever the 3D pass does). Draw()
// assumes a current context and a bound target and
// draws on top of what is there, with blending on and depth off, each batch
// scissored to its clip; it leaves the depth test, culling, blending and the
// scissor test switched as it found them. GL objects are made on
// the first Draw and freed by ReleaseGl() (call it while the context lives).

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class ShaderProgram;
class UiSystem;

class UiRenderer {
 public:
  explicit UiRenderer(UiSystem& system);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Builds the frame's draw list and draws it over the bound framebuffer.
  void Draw(int framebufferWidth, int framebufferHeight);
  /// Submits the draw list last built, without rebuilding it (benchmarks).
  void Submit(int framebufferWidth, int framebufferHeight);
  /// Frees the GL objects; the next Draw makes them again.
  void ReleaseGl();
  /// Draw calls issued by the last Draw.
  int DrawCalls() const { return drawCalls_; }
  /// False when the shaders failed to build (the UI then draws nothing).
  bool IsValid() const { return !failed_; }

 private:
  bool EnsureGl();
  void UploadTextures();
  void EnsureAtlasRows();
  void ZeroAtlasRows(int first, int end);

  UiSystem& system_;
  std::unique_ptr<ShaderProgram> program_;
  uint32_t vao_ = 0, vbo_ = 0, ebo_ = 0, atlas_ = 0;
  int atlasRows_ = 0;    // the atlas texture's height: the atlas's top rows, see EnsureAtlasRows
  int definedRows_ = 0;  // its top rows that hold blocks or zeros; the rest were never written
  size_t vboBytes_ = 0, eboBytes_ = 0;
  int drawCalls_ = 0;
  bool failed_ = false;
};

}  // namespace engine
