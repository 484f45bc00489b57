/*
 * Keeps one process-wide table of 32 layer names and turns names into indices or bit masks by
 * linear search, so renaming a layer changes later lookups but not masks already built.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, Layers::kCount>& LayerNames() {
  // Only the default layer is the engine's; the game names the rest at start.
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n{};
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty query would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& n = LayerNames();
  for (int i = 0; i < kCount; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string empty;
  return layer >= 0 && layer < kCount ? LayerNames()[static_cast<size_t>(layer)] : empty;
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m;
  // Names at layers 0 and 3 give 1 | 8 = 9.
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) m.value |= 1u << l;
  return m;
}

}  // namespace engine
