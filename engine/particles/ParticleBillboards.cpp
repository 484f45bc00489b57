/*
 * Walks the shown particle systems once per animate phase and hands each non-empty one to the
 * renderer as a single batch under one material. The quad buffer and the lazily loaded fallback
 * material live on the service and are reused between systems and frames.
 */
#include "engine/particles/ParticleBillboards.h"

#include "engine/loop/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void ParticleBillboards::OnAnimate() {
  Renderer* renderer = Renderer::Current();
  if (!renderer) return;
  if (!fallback_) fallback_ = Materials::Load("Materials/Particle");
  for (ParticleSystem* ps : ParticleSystem::Shown()) {
    const auto& particles = ps->Particles();
    if (particles.empty()) continue;
    const auto* look = ps->GetComponent<ParticleSystemRenderer>();
    const MaterialHandle& material = look && look->material ? look->material : fallback_;
    if (material->DrawsNothing()) continue;  // drawn elsewhere (a UI graphic) or hidden
    const bool local = ps->main.simulationSpace == SimulationSpace::Local;
    const Mat4& toWorld = ps->GetTransform().LocalToWorld();
    const auto& sheet = ps->textureSheetAnimation;
    quads_.clear();
    for (const Particle& p : particles) {
      Billboard b;
      // Only Local particles move with the object; World ones already hold world positions.
      b.position = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
      b.size = Vec2(p.size);
      b.rotation = p.rotation;
      b.color = p.color;
      if (sheet.enabled) {
        const Vec4 r = sheet.FrameRect(sheet.FrameAt(p.remainingLifetime, p.startLifetime));
        // FrameRect returns two corners while uvRect takes origin and size: (0.5, 0.5, 0.75, 1)
        // becomes {0.5, 0.5, 0.25, 0.5}.
        b.uvRect = {r.x, r.y, r.z - r.x, r.w - r.y};
      }
      quads_.push_back(b);
    }
    renderer->DrawBillboards(material, quads_.data(), quads_.size());
  }
}

void InstallParticleBillboards(Engine& engine) {
  // A second install keeps the existing service.
  if (engine.GetService<ParticleBillboards>()) return;
  engine.AddService(std::make_unique<ParticleBillboards>());
}

}  // namespace engine
