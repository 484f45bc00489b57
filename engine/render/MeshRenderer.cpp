/*
 * Ties a renderer's entry in its scene's render list to its enabled state, and flags that entry
 * when the materials change. OnEnable stores the entry's index, and the other methods reach the
 * list through it while it is not kNone.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

MeshRenderer::MeshRenderer() = default;

// A scene torn down without hooks still frees its renderers: never leave one listed.
MeshRenderer::~MeshRenderer() { Unlist(); }

void MeshRenderer::OnEnable() { proxy_ = RenderProxiesOf(GetObject().GetScene()).Add(this); }

void MeshRenderer::OnDisable() { Unlist(); }

void MeshRenderer::Unlist() {
  // Disabling and then destroying both come here; the second call must not remove an index already
  // given up.
  if (proxy_ == RenderProxies::kNone) return;
  RenderProxiesOf(GetObject().GetScene()).Remove(proxy_);
  proxy_ = RenderProxies::kNone;
}

void MeshRenderer::MarkDirty() {
  if (proxy_ != RenderProxies::kNone) RenderProxiesOf(GetObject().GetScene()).All()[proxy_].dirty = true;
}

std::vector<MeshRenderer*> MeshRenderer::All() {
  std::vector<MeshRenderer*> out;
  if (Scene* scene = Scene::ActivePtr())
    for (const RenderProxy& p : RenderProxiesOf(*scene).All()) out.push_back(p.renderer);
  return out;
}

MaterialHandle MeshRenderer::Material() {
  if (materials.empty()) return nullptr;
  if (!ownsFirst_) {
    materials.front() = materials.front()->Clone();
    ownsFirst_ = true;
    MarkDirty();
  }
  return materials.front();
}

void MeshRenderer::SetMaterial(MaterialHandle material) {
  materials.assign(1, std::move(material));
  // The new first material counts as shared, so the next Material() call clones it before handing
  // it out.
  ownsFirst_ = false;
  MarkDirty();
}

void MeshRenderer::SetMaterials(std::vector<MaterialHandle> list) {
  materials = std::move(list);
  ownsFirst_ = false;
  MarkDirty();
}

}  // namespace engine
