#pragma once
// Draws every shown particle system's live particles as camera-facing quads
// through the renderer. A system's look comes from a ParticleSystemRenderer on
// its object (material, default "Materials/Particle"); texture-sheet frames
// pick the quad's uv rectangle.

#include <string>
#include <vector>

#include "engine/loop/Service.h"
#include "engine/render/Billboard.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Engine;

class ParticleSystemRenderer : public Component {
 public:
  MaterialHandle material;
};

class ParticleBillboards final : public Service {
 public:
  /// Before the render phase, so the renderer draws this frame's quads.
  void OnAnimate() override;

 private:
  std::vector<Billboard> quads_;
  MaterialHandle fallback_;
};

/// Adds the particle drawing (once; nothing without a renderer).
void InstallParticleBillboards(Engine& engine);

}  // namespace engine
