#include "engine/mesh/MeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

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

// A text equal for equal descriptions whatever their member order (members
// sorted by name), and different for different ones: lengths go before names
// and strings, numbers are kept exactly, integers apart from the others.
// Fractional numbers go in as their eight bytes: scenery lists thousands of
// them, and writing each out as text was most of the cost of a level's meshes.
void AppendKey(const Json& j, std::string& out) {
  char number[32];
  auto append = [&](const auto& value) {
    if constexpr (std::is_floating_point_v<std::decay_t<decltype(value)>>) {
      const double exact = value;
      std::memcpy(number, &exact, sizeof exact);
      out.append(number, sizeof exact);
    } else {
      const auto end = std::to_chars(number, number + sizeof number, value).ptr;
      out.append(number, end);
    }
  };
  auto appendText = [&](const std::string& text) {
    append(text.size());
    out += ':';
    out += text;
  };
  switch (j.type()) {
    case Json::value_t::object: {
      std::vector<std::pair<const std::string*, const Json*>> members;
      members.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) members.emplace_back(&it.key(), &it.value());
      std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
      out += '{';
      for (const auto& [name, value] : members) {
        appendText(*name);
        AppendKey(*value, out);
      }
      out += '}';
      return;
    }
    case Json::value_t::array:
      out += '[';
      for (const Json& v : j) {
        AppendKey(v, out);
        out += ',';
      }
      out += ']';
      return;
    case Json::value_t::string: out += 's'; appendText(j.get_ref<const std::string&>()); return;
    case Json::value_t::number_integer: out += 'i'; append(j.get<int64_t>()); return;
    case Json::value_t::number_unsigned: out += 'u'; append(j.get<uint64_t>()); return;
    case Json::value_t::number_float: out += 'f'; append(j.get<double>()); return;
    case Json::value_t::boolean: out += j.get<bool>() ? 'T' : 'F'; return;
    default: out += 'n'; return;
  }
}
}  // namespace

MeshHandle MeshLibrary::Build(const Json& description, std::string& error) {
  error.clear();
  if (!description.is_object() || !description.contains("shape") || !description["shape"].is_string()) {
    error = "expected a mesh description {\"shape\": ..., parameters}";
    return nullptr;
  }
  const std::string shape = description["shape"].get<std::string>();
  const auto gen = Generators().find(shape);
  if (gen == Generators().end() && shape != "compound") {
    error = "unknown shape \"" + shape + "\" (box, sphere, capsule, cylinder, plane, disc, torus, ramp, trough, compound)";
    return nullptr;
  }
  // Member order must not split identical meshes.
  std::string key;
  AppendKey(description, key);
  {
    std::lock_guard lock(g_mutex);
    if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
  }
  MeshData mesh;
  if (shape == "compound") {
    if (!BuildCompound(description, mesh, error)) return nullptr;
  } else {
    shapes::ShapeParams params(description, shape);
    mesh = gen->second(params);
    if (!params.Finish(error)) return nullptr;
  }
  std::string why;
  if (!mesh.IsValid(&why)) {
    error = shape + ": " + why;
    return nullptr;
  }
  auto handle = std::make_shared<const MeshData>(std::move(mesh));
  std::lock_guard lock(g_mutex);
  return g_cache.emplace(key, std::move(handle)).first->second;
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
  std::lock_guard lock(g_mutex);
  std::erase_if(g_cache, [](const auto& e) { return e.second.use_count() == 1; });
}

size_t MeshLibrary::CachedCount() {
  std::lock_guard lock(g_mutex);
  return g_cache.size();
}

}  // namespace engine
