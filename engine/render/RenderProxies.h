#pragma once
// The renderer's own record of each enabled MeshRenderer, kept by the scene in
// a dense array the renderer walks every frame: created when the renderer is
// enabled, removed when it is disabled or destroyed. A proxy remembers its
// object's MeshFilter (looked up again only when marked dirty or when the
// object's components change) and its world bounds (made again when the
// transform or the mesh changes).

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class MeshFilter;
class MeshRenderer;
class Scene;
struct MeshData;

struct RenderProxy {
  MeshRenderer* renderer = nullptr;
  const MeshFilter* filter = nullptr;      // as found when last refreshed
  uint32_t componentsVersion = 0;          // the object's components when `filter` was found
  bool dirty = true;                       // look the filter up again before use
  uint64_t boundsVersion = UINT64_MAX;     // the transform version the bounds were made at
  const MeshData* boundsMesh = nullptr;    // the mesh they were made for
  Vec3 worldMin{0}, worldMax{0};
};

class RenderProxies {
 public:
  static constexpr size_t kNone = SIZE_MAX;

  /// Lists `renderer`; returns its proxy's index (valid until the next Remove).
  size_t Add(MeshRenderer* renderer);
  /// Removes the proxy at `index`; the last one takes its place (and is told so).
  void Remove(size_t index);
  std::vector<RenderProxy>& All() { return proxies_; }
  const std::vector<RenderProxy>& All() const { return proxies_; }

 private:
  std::vector<RenderProxy> proxies_;
};

/// The proxies of `scene`'s renderers.
RenderProxies& RenderProxiesOf(Scene& scene);

}  // namespace engine
