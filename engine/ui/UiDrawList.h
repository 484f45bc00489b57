#pragma once
// One frame of UI, ready for the GPU: vertices in window pixels (origin
// bottom-left), triangles, and runs of triangles that share a texture and a clip.

#include <cstdint>
#include <vector>

#include "engine/ui/UiMeshBuilder.h"

namespace engine {

/// A scissor rectangle in window pixels (origin bottom-left); `on` false draws unclipped.
struct UiClip {
  bool on = false;
  Vec2 min{0}, max{0};
  bool operator==(const UiClip&) const = default;
  /// True when `p` (window pixels, origin bottom-left) is drawn.
  bool Contains(Vec2 p) const { return !on || (p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y); }
};

struct UiBatch {
  int texture = 0;  // UiTextures id; 0 is the shared atlas
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  UiClip clip;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiBatch> batches;
  int screenWidth = 0, screenHeight = 0;

  /// Empties the lists and keeps their memory, so a steady screen allocates nothing.
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

}  // namespace engine
