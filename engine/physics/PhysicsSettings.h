#pragma once
// The physics settings resource: layer names, the collision matrix and gravity.
//
//   { "gravity": [0, -9.81, 0],
//     "layers": ["Default", "TransparentFX", ...],      index = layer number
//     "ignore": [["Checker", "Ground"], ...] }          pairs that pass through each other

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/platform/JsonFwd.h"
#include "engine/scene/Layers.h"

namespace engine {

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  std::array<uint32_t, Layers::kCount> collides;  // row per layer, bit per layer
  PhysicsSettings() { collides.fill(0xffffffffu); }

  /// Reads the resource at `path`; a missing or broken file logs one line and
  /// gives the defaults (every layer collides with every other).
  static PhysicsSettings Load(std::string_view path);
  /// Same from parsed JSON; names the file in messages.
  static PhysicsSettings FromJson(const Json& json, const std::string& file);
  /// Names the layers listed in the settings (others keep theirs).
  void ApplyLayerNames() const;

  std::array<std::string, Layers::kCount> names;
  std::array<bool, Layers::kCount> named{};
};

}  // namespace engine
