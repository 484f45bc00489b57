#pragma once
// Draws the live particles of the particle system on the same object as
// quads inside its canvas, so effects sit in screens, layer in hierarchy
// order and are clipped by RectMasks like any other graphic. It advances the
// system itself by real time every frame (the effect keeps moving while the
// game is paused), and the system's own 3D renderer gets the hidden particle
// material so the particles are not also drawn in the world.
//
// Particle positions, sizes and speeds are canvas units in the graphic's own
// space (origin at the pivot, y up); the emitter's +z is dropped, so shapes
// that spread in x and y (sphere, box) suit it best. Texture-sheet frames
// pick each quad's part of the texture. Without a texture the quads are plain
// colour. The particles carry their own colours: the graphic's color is unused,
// while CanvasGroup fades still apply. The particle buffer is sized once, on creation: a running effect
// allocates nothing.

#include <array>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Graphic.h"

class UIParticleSystems final : public engine::Graphic {
 public:
  /// Store path of the texture the quads sample; replaced on creation by the
  /// particle renderer's material texture when that material has one.
  std::string particleTexture;
  /// Used when there is no texture: a texture path and its rectangle in
  /// texture pixels [x, y, w, h] from the top-left (zero: all of it).
  std::string particleSprite;
  engine::Vec4 particleSpriteRect{0};

  /// Sets up from the particle system on this object; false when there is none.
  /// A second call only refreshes the hidden material, the uv and the sheet.
  bool Initialize();

  /// Effects let touches through to what lies beneath.
  UIParticleSystems() { raycastTarget = false; }

  void Awake() override;
  /// Advances the system by the frame's unscaled time and asks for a rebuild.
  void Update() override;
  void OnPopulateMesh(engine::UiMeshBuilder& mesh) override;
  /// particleTexture, else the sprite's texture, else the atlas (plain quads).
  int MainTexture() const override;

 private:
  engine::Transform* _transform = nullptr;
  engine::ParticleSystem* _particleSystem = nullptr;
  std::vector<engine::Particle> _particles;
  std::array<engine::UiVertex, 4> _quad{};
  engine::Vec4 _uv{0};  // uMin, vMin, uMax, vMax
  const engine::TextureSheetAnimation* _textureSheetAnimation = nullptr;
  int _textureSheetAnimationFrames = 0;
  engine::Vec2 _textureSheedAnimationFrameSize{0};
  int textureId_ = 0;
};
