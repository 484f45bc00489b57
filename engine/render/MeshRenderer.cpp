#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& AllRenderers() {
  static std::vector<MeshRenderer*> renderers;
  return renderers;
}
}  // namespace

MeshRenderer::MeshRenderer() {
  slot_ = AllRenderers().size();
  AllRenderers().push_back(this);
}

MeshRenderer::~MeshRenderer() {
  auto& all = AllRenderers();
  all[slot_] = all.back();
  all[slot_]->slot_ = slot_;
  all.pop_back();
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return AllRenderers(); }

MaterialHandle MeshRenderer::Material() {
  if (materials.empty()) return nullptr;
  if (!ownsFirst_) {
    materials.front() = materials.front()->Clone();
    ownsFirst_ = true;
  }
  return materials.front();
}

void MeshRenderer::SetMaterial(MaterialHandle material) {
  materials.assign(1, std::move(material));
  ownsFirst_ = false;
}

void MeshRenderer::SetMaterials(std::vector<MaterialHandle> list) {
  materials = std::move(list);
  ownsFirst_ = false;
}

}  // namespace engine
