/*
 * Reads gravity, layer names and ignored layer pairs from a JSON resource into a PhysicsSettings
 * value. Load fetches and parses the text, and FromJson checks each member as it copies it. An
 * error is logged and gives back plain defaults rather than a half-filled value. Nothing global
 * changes until ApplyLayerNames is called on the result.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>

#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
// Looks a layer up among the names the file gives, then among the current ones.
int FindLayer(const PhysicsSettings& s, const std::string& name) {
  // A result of -1 means no such layer, which FromJson reports as an error.
  if (name.empty()) return -1;
  for (int i = 0; i < Layers::kCount; ++i)
    if (s.named[static_cast<size_t>(i)] && s.names[static_cast<size_t>(i)] == name) return i;
  return Layers::NameToLayer(name);
}
}  // namespace

PhysicsSettings PhysicsSettings::Load(std::string_view path) {
  const auto text = Resources::ReadFile(path, ".json");
  const std::string file = std::string(path) + ".json";
  if (!text) {
    Log::Warning("Physics settings " + file + " are missing; every layer collides with every other");
    return {};
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which has to be
  // tested before use.
  Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded()) {
    Log::Error("Physics settings " + file + " are not valid JSON; using the defaults");
    return {};
  }
  return FromJson(json, file);
}

PhysicsSettings PhysicsSettings::FromJson(const Json& json, const std::string& file) {
  PhysicsSettings s;
  // Returns a fresh object instead of `s`, so members already read before the error are dropped
  // too.
  auto fail = [&](const std::string& where, const std::string& what) {
    Log::Error("Physics settings " + file + ": " + where + ": " + what + "; using the defaults");
    return PhysicsSettings{};
  };
  if (!json.is_object()) return fail("/", "expected an object");
  for (const auto& [key, value] : json.items()) {
    if (key == "gravity") {
      if (!value.is_array() || value.size() != 3) return fail("/gravity", "expected [x, y, z]");
      for (size_t i = 0; i < 3; ++i) {
        if (!IsFloatNumber(value[i]))
          return fail("/gravity", "expected finite numbers");
        s.gravity[static_cast<int>(i)] = value[i].get<float>();
      }
    } else if (key == "layers") {
      // The limit keeps the index within the arrays. A shorter list is fine: layers past its end
      // stay unmarked and keep their present names.
      if (!value.is_array() || value.size() > Layers::kCount) return fail("/layers", "expected up to 32 names");
      for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_string()) return fail("/layers/" + std::to_string(i), "expected a name");
        s.names[i] = value[i].get<std::string>();
        s.named[i] = true;
      }
    } else if (key == "ignore") {
      if (!value.is_array()) return fail("/ignore", "expected a list of [layer, layer] pairs");
      for (size_t i = 0; i < value.size(); ++i) {
        const Json& pair = value[i];
        const std::string where = "/ignore/" + std::to_string(i);
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
          return fail(where, "expected [layer name, layer name]");
        const int a = FindLayer(s, pair[0].get<std::string>());
        const int b = FindLayer(s, pair[1].get<std::string>());
        if (a < 0 || b < 0) return fail(where, "unknown layer name");
        // Both rows are cleared to keep the matrix symmetric: for layers 2 and 5, row 2 loses bit
        // 5 and row 5 loses bit 2. A repeated pair changes nothing more, and a layer paired with
        // itself stops colliding with itself.
        s.collides[static_cast<size_t>(a)] &= ~(1u << b);
        s.collides[static_cast<size_t>(b)] &= ~(1u << a);
      }
    } else {
      return fail("/" + key, "unknown member (expected gravity, layers, ignore)");
    }
  }
  return s;
}

// Only layers the file named are written, so the others are not overwritten with empty names.
void PhysicsSettings::ApplyLayerNames() const {
  for (int i = 0; i < Layers::kCount; ++i)
    if (named[static_cast<size_t>(i)]) Layers::SetName(i, names[static_cast<size_t>(i)]);
}

}  // namespace engine
