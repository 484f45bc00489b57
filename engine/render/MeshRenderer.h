#pragma once
// Draws its object's MeshFilter mesh with a list of materials (each material
// draws the whole mesh, in order). While enabled and shown it has a proxy in its
// scene's render list (RenderProxies.h), which the renderer walks. Materials loaded from paths are shared;
// SetMaterial/SetMaterials change this renderer only, and Material() gives this
// renderer its own copy of the first material to change freely.

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderProxies.h"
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
  /// Makes the renderer look its mesh up again before the next frame is drawn
  /// (the setters above call it; so does whoever swaps the object's MeshFilter).
  void MarkDirty();

  /// Every enabled renderer of the running scene, in its render list's order.
  static std::vector<MeshRenderer*> All();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  friend class RenderProxies;
  void Unlist();
  size_t proxy_ = RenderProxies::kNone;  // index in the scene's render list while listed
  bool ownsFirst_ = false;
  bool warned_ = false;
};

/// Registers MeshFilter, MeshRenderer, Camera, Light and RenderSettings for templates. Idempotent.
void RegisterRenderComponents();

}  // namespace engine
