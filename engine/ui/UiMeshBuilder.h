#pragma once
// The vertices and triangles a UI graphic is made of, in the graphic's own
// rectangle space (canvas units, origin at the pivot, y up).

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct UiVertex {
  Vec2 position{0};
  Color color;
  Vec2 uv{0};
};

class UiMeshBuilder {
 public:
  /// Where the shared atlas is plain white: the texture coordinate for untextured shapes.
  static Vec2 WhiteUv();

  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  /// Adds one vertex; returns its index for AddTriangle.
  uint32_t AddVertex(Vec2 position, Color color, Vec2 uv = WhiteUv()) {
    vertices_.push_back({position, color, uv});
    return static_cast<uint32_t>(vertices_.size() - 1);
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
  }
  /// An axis-aligned quad from `min` to `max` with texture corners `uvMin` (at min) and `uvMax`.
  void AddQuad(Vec2 min, Vec2 max, Color color, Vec2 uvMin = WhiteUv(), Vec2 uvMax = WhiteUv());
  /// A quad from four vertices in order around its edge.
  void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);

  /// A rectangle with rounded corners of `radius` and a one-pixel soft edge, so it
  /// stays smooth at any scale (`pixelsPerUnit`: screen pixels per unit of the mesh).
  void AddRoundedRect(Vec2 min, Vec2 max, float radius, Color color, float pixelsPerUnit);

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  size_t VertexCount() const { return vertices_.size(); }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
