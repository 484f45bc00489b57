#pragma once
// Draws its object's MeshFilter mesh with a list of materials (each material
// draws the whole mesh, in order). Materials loaded from paths are shared;
// SetMaterial/SetMaterials change this renderer only, and Material() gives this
// renderer its own copy of the first material to change freely.

#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::vector<MaterialHandle> materials;
  bool castShadow = false;  // a soft blob shadow on the surface below

  MeshRenderer();
  ~MeshRenderer() override;

  const std::vector<MaterialHandle>& SharedMaterials() const { return materials; }
  /// The first material as shared with others (nullptr when there is none).
  MaterialHandle SharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
  /// This renderer's own copy of the first material (made on first call).
  MaterialHandle Material();
  void SetMaterial(MaterialHandle material);
  void SetMaterials(std::vector<MaterialHandle> list);

  /// Every renderer alive, in no particular order (the renderer's draw list source).
  static const std::vector<MeshRenderer*>& All();

 private:
  friend class Renderer;
  size_t slot_ = 0;
  bool ownsFirst_ = false;
  // Cached world bounds, refreshed when the transform or the mesh changes.
  uint64_t boundsVersion_ = UINT64_MAX;
  const void* boundsMesh_ = nullptr;
  Vec3 worldMin_{0}, worldMax_{0};
  bool warned_ = false;
};

/// Registers MeshFilter, MeshRenderer, Camera, Light and RenderSettings for templates. Idempotent.
void RegisterRenderComponents();

}  // namespace engine
