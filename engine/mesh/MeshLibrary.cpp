#include "engine/mesh/MeshLibrary.h"

#include <mutex>
#include <unordered_map>

#include "engine/mesh/MeshShapes.h"
#include "engine/resources/Json.h"

namespace engine {

namespace {
using Generator = MeshData (*)(shapes::ShapeParams&);

const std::unordered_map<std::string, Generator>& Generators() {
  static const std::unordered_map<std::string, Generator> table = {
      {"box", shapes::Box},         {"sphere", shapes::Sphere}, {"capsule", shapes::Capsule},
      {"cylinder", shapes::Cylinder}, {"plane", shapes::Plane}, {"disc", shapes::Disc},
      {"torus", shapes::Torus},     {"ramp", shapes::Ramp},     {"trough", shapes::Trough},
  };
  return table;
}

std::mutex g_mutex;
std::unordered_map<std::string, MeshHandle> g_cache;  // canonical description text -> mesh
}  // namespace

MeshHandle MeshLibrary::Build(const Json& description, std::string& error) {
  error.clear();
  if (!description.is_object() || !description.contains("shape") || !description["shape"].is_string()) {
    error = "expected a mesh description {\"shape\": ..., parameters}";
    return nullptr;
  }
  const std::string shape = description["shape"].get<std::string>();
  const auto gen = Generators().find(shape);
  if (gen == Generators().end()) {
    error = "unknown shape \"" + shape + "\" (box, sphere, capsule, cylinder, plane, disc, torus, ramp, trough)";
    return nullptr;
  }
  // Plain (sorted) JSON as the key: member order must not split identical meshes.
  const std::string key = nlohmann::json(description).dump();
  {
    std::lock_guard lock(g_mutex);
    if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
  }
  shapes::ShapeParams params(description, shape);
  MeshData mesh = gen->second(params);
  if (!params.Finish(error)) return nullptr;
  std::string why;
  if (!mesh.IsValid(&why)) {
    error = shape + ": " + why;
    return nullptr;
  }
  auto handle = std::make_shared<const MeshData>(std::move(mesh));
  std::lock_guard lock(g_mutex);
  return g_cache.emplace(key, std::move(handle)).first->second;
}

void MeshLibrary::ReleaseUnused() {
  std::lock_guard lock(g_mutex);
  std::erase_if(g_cache, [](const auto& e) { return e.second.use_count() == 1; });
}

size_t MeshLibrary::CachedCount() {
  std::lock_guard lock(g_mutex);
  return g_cache.size();
}

}  // namespace engine
