#include "engine/render/Material.h"

#include <atomic>
#include <unordered_map>

#include "engine/loop/EngineLocal.h"
#include "engine/platform/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
std::atomic<uint32_t> g_nextId{1};

struct ShaderEntry {
  const char* name;
  ShaderKind kind;
};
constexpr ShaderEntry kShaders[] = {
    {"lit", ShaderKind::Lit},           {"unlit", ShaderKind::Unlit},       {"water", ShaderKind::Water},
    {"stream", ShaderKind::Stream},     {"boost", ShaderKind::Boost},       {"deck", ShaderKind::Deck},
    {"pad", ShaderKind::Pad},           {"sea", ShaderKind::Sea},
    {"transparent", ShaderKind::Transparent}, {"particle", ShaderKind::Particle}, {"ui", ShaderKind::Ui},
    {"none", ShaderKind::None},
    // Particle systems drawn by a UI graphic instead: their 3D renderer must show nothing.
    {"UI/Particles/Hidden", ShaderKind::None},
};

MaterialHandle MakeFallback(const std::string& name) {
  auto m = Material::Create("unlit");
  m->color = Color(1, 0, 1, 1);
  m->name = name;
  return m;
}

// Loaded materials by path (a missing one is cached as its fallback, so it warns once).
struct MaterialCache {
  std::unordered_map<std::string, MaterialHandle> byPath;
  MaterialHandle fallback = MakeFallback("fallback");
};

std::unordered_map<std::string, MaterialHandle>& Cache() { return EngineLocal<MaterialCache>().byPath; }
}  // namespace

Material::Material() : id_(g_nextId++) {}

const char* Material::ShaderName(ShaderKind kind) {
  for (const auto& e : kShaders)
    if (e.kind == kind) return e.name;
  return "lit";
}

bool Material::ParseShader(std::string_view name, ShaderKind& out) {
  for (const auto& e : kShaders)
    if (name == e.name) {
      out = e.kind;
      return true;
    }
  return false;
}

int Material::DefaultQueue(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Transparent:
    case ShaderKind::Particle: return kQueueTransparent;
    case ShaderKind::Ui: return kQueueOverlay;
    default: return kQueueOpaque;
  }
}

MaterialHandle Material::Create(std::string_view shaderName) {
  auto m = std::make_shared<Material>();
  if (!ParseShader(shaderName, m->shader)) {
    Log::Warning("Unknown shader \"" + std::string(shaderName) + "\"; using \"lit\"");
    m->shader = ShaderKind::Lit;
  }
  m->queue = DefaultQueue(m->shader);
  m->name = ShaderName(m->shader);
  return m;
}

MaterialHandle Material::Clone() const {
  auto m = std::make_shared<Material>();  // a fresh id: the copy sorts as its own material
  m->shader = shader;
  m->color = color;
  m->texture = texture;
  m->queue = queue;
  m->name = name;
  return m;
}

MaterialHandle Material::FromJson(const Json& json, std::string& error) {
  if (!json.is_object()) {
    error = "expected an object with \"shader\", \"color\", \"texture\", \"queue\"";
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  bool queueSet = false;
  FieldContext none;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "shader") {
      if (!v.is_string() || !ParseShader(v.get<std::string>(), m->shader)) {
        error = "/shader: expected lit, unlit, water, sea, stream, boost, deck, pad, transparent, particle, ui or none";
        return nullptr;
      }
    } else if (key == "color") {
      if (auto why = FieldCodec<Color>::Check(v); !why.empty()) {
        error = "/color: " + why;
        return nullptr;
      }
      FieldCodec<Color>::Read(v, m->color, none);
    } else if (key == "texture") {
      if (!v.is_string() && !v.is_null()) {
        error = "/texture: expected a texture path";
        return nullptr;
      }
      m->texture = v.is_string() ? v.get<std::string>() : "";
    } else if (key == "queue") {
      if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 5000) {
        error = "/queue: expected a whole number from 0 to 5000";
        return nullptr;
      }
      m->queue = v.get<int>();
      queueSet = true;
    } else {
      error = "/" + key + ": unknown member (expected shader, color, texture, queue)";
      return nullptr;
    }
  }
  if (!queueSet) m->queue = DefaultQueue(m->shader);
  return m;
}

MaterialHandle Materials::Load(std::string_view path) {
  const std::string key(path);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  MaterialHandle result;
  const auto text = Resources::ReadFile(path, ".json");
  if (!text) {
    Log::Warning("Material \"" + key + "\" not found (" + Resources::FilePath(path, ".json") + "); drawing magenta");
  } else {
    std::string error;
    const Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded())
      error = "not valid JSON";
    else if ((result = Material::FromJson(json, error)))
      result->name = key;
    if (!result) Log::Warning("Material " + Resources::FilePath(path, ".json") + ": " + error + "; drawing magenta");
  }
  if (!result) result = MakeFallback(key);
  cache.emplace(key, result);
  return result;
}

MaterialHandle Materials::Fallback() { return EngineLocal<MaterialCache>().fallback; }

void Materials::ClearCache() { Cache().clear(); }

std::string FieldCodec<MaterialHandle>::Check(const Json& j) {
  return j.is_string() || j.is_null() ? "" : "expected a material path";
}

void FieldCodec<MaterialHandle>::Read(const Json& j, MaterialHandle& v, FieldContext&) {
  v = j.is_string() ? Materials::Load(j.get<std::string>()) : nullptr;
}

Json FieldCodec<MaterialHandle>::Write(const MaterialHandle& v) { return v ? Json(v->name) : Json(nullptr); }

}  // namespace engine
