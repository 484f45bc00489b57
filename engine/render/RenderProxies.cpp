/*
 * Keeps the proxies packed by moving the last one into a removed slot, so removal shifts nothing
 * but the order can change.
 */
#include "engine/render/RenderProxies.h"

#include <algorithm>

#include "engine/platform/Assert.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLocal.h"

namespace engine {

size_t RenderProxies::Add(MeshRenderer* renderer) {
  FLUME_ASSERT(std::none_of(proxies_.begin(), proxies_.end(),
                            [renderer](const RenderProxy& p) { return p.renderer == renderer; }),
               "A renderer's proxy was registered twice");
  proxies_.push_back({});
  proxies_.back().renderer = renderer;
  return proxies_.size() - 1;
}

void RenderProxies::Remove(size_t index) {
  // kNone (SIZE_MAX) also ends here and removes nothing.
  if (index >= proxies_.size()) return;
  if (index + 1 != proxies_.size()) {
    proxies_[index] = proxies_.back();
    // Without this the moved renderer would keep its old index: removing 1 of 4 proxies at index 0
    // moves index 3 to 0.
    proxies_[index].renderer->proxy_ = index;
  }
  proxies_.pop_back();
}

RenderProxies& RenderProxiesOf(Scene& scene) { return SceneLocal<RenderProxies>(scene); }

}  // namespace engine
