#pragma once
// A compiled GL program with the uniforms the renderer sets. Sources are written
// without a version line: it is chosen at run time ("330 core" on desktop GL,
// "300 es" on GLES) so the same text runs on phones.

#include <memory>
#include <string>

#include "engine/math/Math.h"

namespace engine {

/// Uniform locations every program may have (-1 when the program lacks one).
struct ShaderUniforms {
  int viewProj = -1, invViewProj = -1, color = -1, texture = -1;
  int cameraPos = -1, lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
  int fogColor = -1, fogParams = -1, time = -1, skyTop = -1, skyBottom = -1, viewport = -1;
  int screen = -1, alphaOnly = -1, uvScaleY = -1;  // the UI pass: canvas size in pixels, coverage-only
                                                  // texture, its v scale (the atlas's rows in the texture)
  int foamBox = -1, foamSpan = -1, foamCount = -1;  // what stands in the water, for its foam line
  int look = -1;  // which look of a text that draws several surfaces (SurfaceShader::look)
};

/// The current GL context rasterises on the CPU with Mesa (llvmpipe, softpipe),
/// where a fragment stage's uniform reads cost more than its arithmetic.
bool OnMesaSoftwareRasteriser();
/// Any CPU rasteriser (Mesa's, or the browser's SwiftShader): every sample and
/// every freed buffer is paid for on the CPU.
bool OnSoftwareRasteriser();

class ShaderProgram {
 public:
  /// Compiles and links; on failure returns nullptr and logs the driver's log once.
  static std::unique_ptr<ShaderProgram> Compile(const std::string& name, const std::string& vertex,
                                                const std::string& fragment, bool es);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void Use() const;
  /// Drops the GL name without deleting it (its context is already gone).
  void Forget() { program_ = 0; }
  const ShaderUniforms& U() const { return u_; }
  /// Frame number whose shared uniforms were last set on this program.
  uint64_t framesSet = UINT64_MAX;

 private:
  ShaderProgram() = default;
  unsigned int program_ = 0;
  ShaderUniforms u_;
};

/// The vertex layout attribute slots the shaders and meshes agree on.
enum VertexSlot : unsigned int {
  kSlotPosition = 0,
  kSlotNormal = 1,
  kSlotUv = 2,
  kSlotColor = 3,
  kSlotModel = 4,         // per instance, 4 slots (mat4)
  kSlotNormalMatrix = 8,  // per instance, 3 slots (mat3)
};

}  // namespace engine
