#pragma once
// Physics layer names (0..31) and layer masks. Layer 0 is "Default"; the game
// names the others from its physics settings before it loads a template.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  static LayerMask Everything() { return {0xffffffffu}; }
};

class Layers {
 public:
  static constexpr int kCount = 32;
  /// The layer with this name, or -1.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  static void SetName(int layer, std::string name);
  /// Mask of the named layers; unknown names are skipped.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
