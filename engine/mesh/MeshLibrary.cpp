#include "engine/mesh/MeshLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/EngineLocal.h"
#include "engine/mesh/MeshShapes.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberText.h"

namespace engine {

namespace {
// The shapes descriptions may name, built-in and registered. A process-wide
// registry, like the component registry: the game registers its shapes once at
// start and loading threads read them.
struct ShapeRegistry {
  std::mutex mutex;
  std::map<std::string, MeshShape> shapes = {
      {"box", shapes::Box},           {"sphere", shapes::Sphere}, {"capsule", shapes::Capsule},
      {"cylinder", shapes::Cylinder}, {"plane", shapes::Plane},   {"disc", shapes::Disc},
      {"torus", shapes::Torus},       {"ramp", shapes::Ramp},
  };
};
ShapeRegistry& RegisteredShapes() {
  static ShapeRegistry registry;
  return registry;
}

// The engine's meshes by description; loading threads build meshes too.
struct MeshCache {
  std::mutex mutex;
  std::unordered_map<std::string, MeshHandle> meshes;  // canonical description text -> mesh
};
MeshCache& Meshes() { return EngineLocal<MeshCache>(); }

// A text equal for equal descriptions whatever their member order (members
// sorted by name), and different for different ones: every value opens with a
// letter for its kind and numbers go in as their eight bytes, so that values
// need no separators; lengths go before names and strings. Scenery lists
// thousands of numbers: each is one append.
template <class T>
void AppendBytes(char kind, T value, std::string& out) {
  char bytes[1 + sizeof value];
  bytes[0] = kind;
  std::memcpy(bytes + 1, &value, sizeof value);
  out.append(bytes, sizeof bytes);
}

void AppendText(const std::string& text, std::string& out) {
  AppendBytes('s', static_cast<uint64_t>(text.size()), out);
  out += text;
}

void AppendKey(const Json& j, std::string& out) {
  switch (j.type()) {
    case Json::value_t::object: {
      // Descriptions have a handful of members: sorted in place on the stack.
      using Member = std::pair<const std::string*, const Json*>;
      constexpr size_t kOnStack = 16;
      std::array<Member, kOnStack> few;
      std::vector<Member> many;
      Member* members = few.data();
      if (j.size() > kOnStack) {
        many.resize(j.size());
        members = many.data();
      }
      size_t count = 0;
      for (auto it = j.begin(); it != j.end(); ++it) members[count++] = {&it.key(), &it.value()};
      std::sort(members, members + count, [](const Member& a, const Member& b) { return *a.first < *b.first; });
      out += '{';
      for (size_t i = 0; i < count; ++i) {
        AppendText(*members[i].first, out);
        AppendKey(*members[i].second, out);
      }
      out += '}';
      return;
    }
    case Json::value_t::array:
      out += '[';
      for (const Json& v : j) AppendKey(v, out);
      out += ']';
      return;
    case Json::value_t::string: AppendText(j.get_ref<const std::string&>(), out); return;
    case Json::value_t::number_integer: AppendBytes('i', j.get<int64_t>(), out); return;
    case Json::value_t::number_unsigned: AppendBytes('u', j.get<uint64_t>(), out); return;
    case Json::value_t::number_float: AppendBytes('f', j.get<double>(), out); return;
    case Json::value_t::boolean: out += j.get<bool>() ? 'T' : 'F'; return;
    default: out += 'n'; return;
  }
}
}  // namespace

void MeshLibrary::RegisterShape(const std::string& name, MeshShape shape) {
  if (name == "compound" || !shape) {
    Log::Error("Mesh shape \"" + name + "\" cannot be registered: " + (shape ? "the name is the library's own" : "no generator"));
    return;
  }
  ShapeRegistry& registry = RegisteredShapes();
  std::lock_guard lock(registry.mutex);
  registry.shapes[name] = shape;
}

MeshHandle MeshLibrary::Build(const Json& description, std::string& error) {
  error.clear();
  if (!description.is_object() || !description.contains("shape") || !description["shape"].is_string()) {
    error = "expected a mesh description {\"shape\": ..., parameters}";
    return nullptr;
  }
  const std::string shape = description["shape"].get<std::string>();
  MeshShape generate = nullptr;
  if (shape != "compound") {
    ShapeRegistry& registry = RegisteredShapes();
    std::lock_guard lock(registry.mutex);
    const auto& table = registry.shapes;
    if (auto it = table.find(shape); it != table.end()) {
      generate = it->second;
    } else {
      std::string known;
      for (const auto& [name, unused] : table) known += name + ", ";
      error = "unknown shape \"" + shape + "\" (" + known + "compound)";
      return nullptr;
    }
  }
  // Member order must not split identical meshes.
  std::string key;
  key.reserve(256);
  AppendKey(description, key);
  {
    MeshCache& cache = Meshes();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.meshes.find(key); it != cache.meshes.end()) return it->second;
  }
  MeshData mesh;
  if (shape == "compound") {
    if (!BuildCompound(description, mesh, error)) return nullptr;
  } else {
    shapes::ShapeParams params(description, shape);
    mesh = generate(params);
    if (!params.Finish(error)) return nullptr;
  }
  std::string why;
  if (!mesh.IsValid(&why)) {
    error = shape + ": " + why;
    return nullptr;
  }
  auto handle = std::make_shared<const MeshData>(std::move(mesh));
  MeshCache& cache = Meshes();
  std::lock_guard lock(cache.mutex);
  return cache.meshes.emplace(key, std::move(handle)).first->second;
}

// Many placed copies of other shapes as one mesh, so static scenery draws in a
// few calls: {"shape": "compound", "parts": [{"mesh": {...}, "at": [[px, py, pz,
// qx, qy, qz, qw, sx, sy, sz], ...]}, ...]}, each placement a position, a
// rotation quaternion and a scale.
bool MeshLibrary::BuildCompound(const Json& description, MeshData& out, std::string& error) {
  for (auto it = description.begin(); it != description.end(); ++it)
    if (it.key() != "shape" && it.key() != "parts") {
      error = "compound: unknown member \"" + it.key() + "\" (expected parts)";
      return false;
    }
  const Json* parts = description.contains("parts") ? &description["parts"] : nullptr;
  if (!parts || !parts->is_array() || parts->empty()) {
    error = "compound: expected a non-empty list of parts";
    return false;
  }
  for (size_t i = 0; i < parts->size(); ++i) {
    const Json& part = (*parts)[i];
    const std::string where = "compound: part " + std::to_string(i) + ": ";
    if (!part.is_object() || !part.contains("mesh") || !part.contains("at") || !part["at"].is_array()) {
      error = where + "expected {\"mesh\": ..., \"at\": [placements]}";
      return false;
    }
    if (part["mesh"].value("shape", "") == "compound") {
      error = where + "a compound inside a compound";
      return false;
    }
    std::string why;
    const MeshHandle piece = Build(part["mesh"], why);
    if (!piece) {
      error = where + why;
      return false;
    }
    // Room for every copy of this part at once rather than growing copy by copy,
    // up to a size well past any scenery's (an outsized list still fails as it goes).
    constexpr size_t kMostReserved = size_t{1} << 20;
    if (const size_t add = part["at"].size() * piece->positions.size(); add <= kMostReserved) {
      out.positions.reserve(out.positions.size() + add);
      out.normals.reserve(out.normals.size() + add);
      out.uvs.reserve(out.uvs.size() + add);
      out.indices.reserve(out.indices.size() + part["at"].size() * piece->indices.size());
    }
    for (const Json& at : part["at"]) {
      float v[10];
      bool ok = at.is_array() && at.size() == 10;
      for (size_t k = 0; ok && k < 10; ++k) {
        ok = at[k].is_number() && std::isfinite(at[k].get<double>());
        if (ok) v[k] = at[k].get<float>();
      }
      const Quat raw = ok ? Quat(v[6], v[3], v[4], v[5]) : Quat();
      ok = ok && glm::length(raw) > 1e-6f;  // a zero quaternion is no rotation at all
      const Quat q = ok ? glm::normalize(raw) : Quat();
      if (!ok) {
        error = where + "a placement is not ten finite numbers (position, quaternion x y z w, scale)";
        return false;
      }
      const Mat4 m = glm::translate(Mat4(1), Vec3(v[0], v[1], v[2])) * glm::mat4_cast(q) * glm::scale(Mat4(1), Vec3(v[7], v[8], v[9]));
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
      const auto first = static_cast<uint32_t>(out.positions.size());
      for (size_t k = 0; k < piece->positions.size(); ++k) {
        out.positions.push_back(Vec3(m * Vec4(piece->positions[k], 1)));
        const Vec3 n = normalMatrix * piece->normals[k];
        out.normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0));
        out.uvs.push_back(piece->uvs[k]);
      }
      const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
      for (size_t k = 0; k + 2 < piece->indices.size(); k += 3) {
        out.indices.push_back(first + piece->indices[k]);
        out.indices.push_back(first + piece->indices[k + (mirrored ? 2 : 1)]);
        out.indices.push_back(first + piece->indices[k + (mirrored ? 1 : 2)]);
      }
    }
  }
  out.ComputeBounds();
  return true;
}

void MeshLibrary::ReleaseUnused() {
  MeshCache& cache = Meshes();
  std::lock_guard lock(cache.mutex);
  std::erase_if(cache.meshes, [](const auto& e) { return e.second.use_count() == 1; });
}

size_t MeshLibrary::CachedCount() {
  MeshCache& cache = Meshes();
  std::lock_guard lock(cache.mutex);
  return cache.meshes.size();
}

}  // namespace engine
