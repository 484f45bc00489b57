/*
 * Turns the particles of a ParticleSystem on the same object into a UI mesh, one textured or plain
 * quad per particle. Awake runs Initialize, which finds the system, sizes the reused particle
 * buffer and settles the texture, the uv rectangle and the sheet layout. Update then advances the
 * simulation and marks the vertices dirty, and OnPopulateMesh copies the particles out and builds
 * the quads. Both do nothing while _particleSystem is null, so a failed Initialize leaves them
 * harmless.
 */
#include "services/UIParticleSystems.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/loop/Time.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTexture.h"

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

void UIParticleSystems::Awake() {
  Graphic::Awake();
  if (!Initialize()) {
    engine::Log::Warning("UIParticleSystems on \"" + GetObject().name + "\" has no ParticleSystem beside it; drawing nothing");
    SetEnabled(false);
  }
}

// A null _particleSystem marks the first call. On failure _textureSheetAnimation stays null too,
// which is why OnPopulateMesh must test _particleSystem before it dereferences the sheet.
bool UIParticleSystems::Initialize() {
  if (!_transform) _transform = &GetTransform();
  auto* look = GetComponent<engine::ParticleSystemRenderer>();
  bool materialStep = false;
  if (!_particleSystem) {
    _particleSystem = GetComponent<engine::ParticleSystem>();
    if (!_particleSystem) return false;
    if (!look) look = _particleSystem->GetObject().AddComponent<engine::ParticleSystemRenderer>();
    // The texture has to be read before the hidden material replaces this one below; afterwards
    // the renderer no longer leads to it.
    if (look->material && !look->material->texture.empty()) particleTexture = look->material->texture;
    _particleSystem->main.scalingMode = engine::ScalingMode::Local;
    _particles.clear();
    materialStep = true;
  } else {
    if (!look) look = _particleSystem->GetObject().AddComponent<engine::ParticleSystemRenderer>();
    materialStep = !look->material;
  }
  if (materialStep) look->material = engine::Material::Create("UI/Particles/Hidden");
  if (_particles.empty())
    _particles.resize(static_cast<size_t>(std::clamp(_particleSystem->main.maxParticles, 0, engine::kMostParticles)));

  textureId_ = engine::UiTextures::kAtlas;
  if (!particleTexture.empty()) {
    textureId_ = engine::UiTextures::Load(particleTexture);
    _uv = Vec4(0, 0, 1, 1);
  } else if (!particleSprite.empty()) {
    textureId_ = engine::UiTextures::Load(particleSprite);
    // If the texture can't be fetched, _uv keeps its earlier value. A 100 x 50 texture with the
    // rectangle [10, 5, 20, 10] gives uMin 0.1, vMin 0.3, uMax 0.3 and vMax 0.1.
    if (const engine::UiTexture* t = engine::UiTextures::Get(textureId_)) {
      const Vec2 size(t->width, t->height);
      Vec4 r = particleSpriteRect;
      if (r.z <= 0 || r.w <= 0) r = Vec4(0, 0, size.x, size.y);
      // The rectangle counts rows from the top; vMin is its lower edge.
      _uv = Vec4(r.x / size.x, (r.y + r.w) / size.y, (r.x + r.z) / size.x, r.y / size.y);
    }
  }

  const engine::TextureSheetAnimation& sheet = _particleSystem->textureSheetAnimation;
  // The pointer lets drawing see later changes to the sheet, but the frame count and frame size
  // are cached here and stay fixed until Initialize runs again. A 4 x 2 sheet gives 8 frames of
  // 0.25 x 0.5.
  _textureSheetAnimation = &sheet;
  _textureSheetAnimationFrames = 0;
  _textureSheedAnimationFrameSize = Vec2(0);
  if (sheet.enabled && sheet.tilesX > 0 && sheet.tilesY > 0) {
    _textureSheetAnimationFrames = sheet.tilesX * sheet.tilesY;
    _textureSheedAnimationFrameSize = Vec2(1.0f / static_cast<float>(sheet.tilesX), 1.0f / static_cast<float>(sheet.tilesY));
  }
  return true;
}

int UIParticleSystems::MainTexture() const { return textureId_; }

void UIParticleSystems::Update() {
  if (!_particleSystem) return;
  _particleSystem->Simulate(engine::Time::UnscaledDeltaTime(), false, false);
  SetVerticesDirty();
}

void UIParticleSystems::OnPopulateMesh(engine::UiMeshBuilder& mesh) {
  // Cleared before the early return, so an inactive object ends up with an empty mesh instead of
  // its last quads.
  mesh.Clear();
  if (!GetObject().ActiveInHierarchy() || !_particleSystem) return;
  // Only the first n entries are current; the rest of the buffer may hold particles from earlier
  // frames.
  const size_t n = _particleSystem->GetParticles(std::span<engine::Particle>(_particles));
  const engine::ParticleMain& main = _particleSystem->main;
  const bool local = main.simulationSpace == engine::SimulationSpace::Local;
  const bool shapeScaling = main.scalingMode == engine::ScalingMode::Shape;
  const engine::Canvas* canvas = shapeScaling ? GetObject().GetComponentInParent<engine::Canvas>() : nullptr;
  // Falls back to 1 without a canvas or with a scale of zero or less, as positions are divided by
  // it.
  const float canvasScale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
  const engine::Mat4 toLocal = local ? engine::Mat4(1) : _transform->WorldToLocal();
  // Untextured quads sample the atlas's white spot; the sheet has nothing to flip through.
  const bool textured = textureId_ != engine::UiTextures::kAtlas;
  const engine::TextureSheetAnimation& sheet = *_textureSheetAnimation;
  const bool animated = textured && sheet.enabled && _textureSheetAnimationFrames > 0 && sheet.tilesX > 0;

  for (size_t i = 0; i < n; ++i) {
    const engine::Particle& particle = _particles[i];
    Vec2 p = local ? Vec2(particle.position) : Vec2(toLocal * engine::Vec4(particle.position, 1));
    // Degrees to radians, negated: with y up, a positive particle rotation turns the quad
    // clockwise.
    const float r = -particle.rotation * 0.017453292f;
    const engine::Color c = particle.color;
    const float s = particle.size * 0.5f;
    if (shapeScaling) p /= canvasScale;

    Vec4 uv = _uv;
    if (animated) {
      // Share of the life already spent, with a zero lifetime counted as fully spent. With 0.5 of
      // 2 seconds left this is 0.75; two cycles make it 1.5, and dropping the whole part leaves
      // 0.5. On a 4 x 2 whole sheet that is frame 4, the first column of the second row, so uv
      // becomes (0, 0.5, 0.25, 1).
      float progress = particle.startLifetime > 0 ? 1 - particle.remainingLifetime / particle.startLifetime : 1.0f;
      progress = progress * static_cast<float>(sheet.cycleCount);
      progress -= std::floor(progress);
      int frame = 0;
      if (sheet.mode == engine::SheetMode::WholeSheet)
        frame = static_cast<int>(std::floor(progress * static_cast<float>(_textureSheetAnimationFrames)));
      else if (sheet.mode == engine::SheetMode::SingleRow)
        frame = static_cast<int>(std::floor(progress * static_cast<float>(sheet.tilesX))) + sheet.rowIndex * sheet.tilesX;
      // Wraps a row index beyond the last row back into the sheet: row 2 of a 4 x 2 sheet starts
      // at frame 8, which becomes 0.
      frame %= _textureSheetAnimationFrames;
      if (frame < 0) frame += _textureSheetAnimationFrames;  // a negative row index
      const Vec2 size = _textureSheedAnimationFrameSize;
      uv.x = static_cast<float>(frame % sheet.tilesX) * size.x;
      uv.y = static_cast<float>(frame / sheet.tilesX) * size.y;
      uv.z = uv.x + size.x;
      uv.w = uv.y + size.y;
    } else if (!textured) {
      const Vec2 white = engine::UiMeshBuilder::WhiteUv();
      uv = Vec4(white, white);
    }

    // _quad is shared by all particles, so it is reset to keep values of the previous one from
    // leaking in.
    for (engine::UiVertex& v : _quad) v = engine::UiVertex{};
    for (engine::UiVertex& v : _quad) v.color = c;
    _quad[0].uv = {uv.x, uv.y};
    _quad[1].uv = {uv.x, uv.w};
    _quad[2].uv = {uv.z, uv.w};
    _quad[3].uv = {uv.z, uv.y};
    // Unrotated quads skip the trigonometry. Both branches keep the corner order lower left, upper
    // left, upper right, lower right, which must match the uv order above.
    if (r == 0) {
      _quad[0].position = {p.x - s, p.y - s};
      _quad[1].position = {p.x - s, p.y + s};
      _quad[2].position = {p.x + s, p.y + s};
      _quad[3].position = {p.x + s, p.y - s};
    } else {
      const Vec2 right = Vec2(std::cos(r), std::sin(r)) * s;
      const Vec2 up = Vec2(std::cos(r + 1.5707964f), std::sin(r + 1.5707964f)) * s;
      _quad[0].position = p - right - up;
      _quad[1].position = p - right + up;
      _quad[2].position = p + right + up;
      _quad[3].position = p + right - up;
    }
    mesh.AddQuad(_quad[0], _quad[1], _quad[2], _quad[3]);
  }
}
