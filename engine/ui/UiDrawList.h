#pragma once
// One frame of UI, ready for the GPU: vertices in window pixels (origin
// bottom-left), triangles, and runs of triangles that share a texture.

#include <cstdint>
#include <vector>

#include "engine/ui/UiMeshBuilder.h"

namespace engine {

struct UiBatch {
  int texture = 0;  // UiTextures id; 0 is the shared atlas
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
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
