#include "engine/mesh/MeshLibrary.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/mesh/MeshShapes.h"
#include "engine/platform/NumberText.h"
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
// and strings, numbers are written exactly, integers apart from the others.
void AppendKey(const Json& j, std::string& out) {
  char number[32];
  auto append = [&](const auto& value) {
    if constexpr (std::is_floating_point_v<std::decay_t<decltype(value)>>) {
      out += ShortestText(value);  // the browser's library has no floating-point to_chars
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
  if (gen == Generators().end()) {
    error = "unknown shape \"" + shape + "\" (box, sphere, capsule, cylinder, plane, disc, torus, ramp, trough)";
    return nullptr;
  }
  // Member order must not split identical meshes.
  std::string key;
  AppendKey(description, key);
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
