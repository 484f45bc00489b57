/*
 * Resolves shader names to kinds, and loads materials from JSON into a cache by path. Names are
 * looked up in the fixed table first, then among the registered surface shaders, whose kind is
 * kFirstSurfaceKind plus their index. A surface shader must be registered before a material naming
 * it is loaded, or parsing fails and the magenta fallback is cached under that path. Registry
 * entries are replaced in place or appended, so a kind keeps its meaning once given out.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/platform/EngineLocal.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
// Atomic because materials can be constructed on loading threads.
std::atomic<uint32_t> g_nextId{1};

struct ShaderEntry {
  const char* name;
  ShaderKind kind;
};
// Order matters where two names share a kind: ShaderName returns the first match, so None is
// written as "none" and its other name must stay below it.
constexpr ShaderEntry kShaders[] = {
    {"lit", ShaderKind::Lit},
    {"unlit", ShaderKind::Unlit},
    {"transparent", ShaderKind::Transparent},
    {"particle", ShaderKind::Particle},
    {"ui", ShaderKind::Ui},
    {"none", ShaderKind::None},
    // Particle systems drawn by a UI graphic instead: their 3D renderer must show nothing.
    {"UI/Particles/Hidden", ShaderKind::None},
};

// The game's surface shaders, by kind - kFirstSurfaceKind. Written on the main
// thread before content loads; material loads on other threads look names up
// under the lock, and a deque keeps the entries where they are as it grows.
struct SurfaceEntry {
  std::string name;
  SurfaceShader shader;
};
std::mutex g_surfaceMutex;
std::deque<SurfaceEntry> g_surfaces;
// Keeps each kind within the enum's uint8_t: with kFirstSurfaceKind at 6 there is room for 249
// surfaces, kinds 6 to 254.
constexpr size_t kMaxSurfaces = 255 - kFirstSurfaceKind;

// Every name a material may give, for load errors.
std::string KnownShaderNames() {
  // Takes the registry lock itself, so it must not be called while that lock is held.
  std::string names = "expected lit, unlit, transparent, particle, ui, none";
  std::lock_guard lock(g_surfaceMutex);
  for (const SurfaceEntry& e : g_surfaces) names += ", " + e.name;
  return names;
}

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

// The returned pointer stays valid: table names are literals, and a registered name is neither
// changed nor moved.
const char* Material::ShaderName(ShaderKind kind) {
  for (const auto& e : kShaders)
    if (e.kind == kind) return e.name;
  // For an engine kind this subtraction wraps to a huge value, which is why the return below tests
  // the kind as well as the slot.
  const size_t slot = static_cast<size_t>(kind) - kFirstSurfaceKind;
  std::lock_guard lock(g_surfaceMutex);
  return static_cast<int>(kind) >= kFirstSurfaceKind && slot < g_surfaces.size() ? g_surfaces[slot].name.c_str() : "lit";
}

// Matches the exact spelling, and leaves `out` untouched when the name is unknown.
bool Material::ParseShader(std::string_view name, ShaderKind& out) {
  for (const auto& e : kShaders)
    if (name == e.name) {
      out = e.kind;
      return true;
    }
  std::lock_guard lock(g_surfaceMutex);
  for (size_t i = 0; i < g_surfaces.size(); ++i)
    if (name == g_surfaces[i].name) {
      out = static_cast<ShaderKind>(kFirstSurfaceKind + static_cast<int>(i));
      return true;
    }
  return false;
}

// The checks run before the lock is taken, because ParseShader locks the same mutex and it is not
// recursive. A name that is already a surface shader passes them and is updated below.
ShaderKind Material::RegisterSurfaceShader(const std::string& name, SurfaceShader shader) {
  ShaderKind own;
  const char* problem = nullptr;
  if (!shader.source) problem = "it has no program text";
  else if (shader.standIn != ShaderKind::Lit && shader.standIn != ShaderKind::Unlit) problem = "it must stand in as lit or unlit";
  else if (ParseShader(name, own) && static_cast<int>(own) < kFirstSurfaceKind) problem = "the name is the engine's own";
  if (problem) {
    Log::Error("Surface shader \"" + name + "\" is not registered: " + problem);
    return ShaderKind::Lit;
  }
  std::lock_guard lock(g_surfaceMutex);
  for (size_t i = 0; i < g_surfaces.size(); ++i)
    if (g_surfaces[i].name == name) {
      // Only the settings are replaced, so materials that already hold this kind pick them up.
      g_surfaces[i].shader = shader;
      return static_cast<ShaderKind>(kFirstSurfaceKind + static_cast<int>(i));
    }
  if (g_surfaces.size() >= kMaxSurfaces) {
    Log::Error("Surface shader \"" + name + "\" is not registered: too many surface shaders");
    return ShaderKind::Lit;
  }
  g_surfaces.push_back({name, shader});
  return static_cast<ShaderKind>(kFirstSurfaceKind + static_cast<int>(g_surfaces.size() - 1));
}

const SurfaceShader* Material::Surface(ShaderKind kind) {
  // Engine kinds give a negative slot (Lit, 0, gives -6) and so end up as nullptr.
  const int slot = static_cast<int>(kind) - kFirstSurfaceKind;
  return slot >= 0 && static_cast<size_t>(slot) < g_surfaces.size() ? &g_surfaces[static_cast<size_t>(slot)].shader
                                                                      : nullptr;
}

int Material::DefaultQueue(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Transparent:
    case ShaderKind::Particle: return kQueueTransparent;
    case ShaderKind::Ui: return kQueueOverlay;
    // Registered surface shaders land here too, so they draw opaque unless their material sets a
    // queue.
    default: return kQueueOpaque;
  }
}

MaterialHandle Material::Create(std::string_view shaderName) {
  auto m = std::make_shared<Material>();
  if (!ParseShader(shaderName, m->shader)) {
    Log::Warning("Unknown shader \"" + std::string(shaderName) + "\"; using \"lit\"");
    m->shader = ShaderKind::Lit;
  }
  // Set after the fallback above, so an unknown shader gets the queue and name of "lit".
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
  // The copy keeps the name, so a field holding it is still written out as the original's path.
  m->name = name;
  return m;
}

// Walks the members rather than asking for known ones, so a misspelt key is an error instead of
// being ignored. The name is left for the caller to set.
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
        error = "/shader: " + KnownShaderNames();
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
      // The type is tested before the value is read, and the range in long long before narrowing
      // to int: 4294969296 is refused here, where a 32-bit int could turn it into 2000.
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
  // Waits until every member is read, as the default depends on the shader: "transparent" without
  // a queue gives 3000.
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
    // With exceptions turned off, bad text gives a discarded value, which is tested next.
    const Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded())
      error = "not valid JSON";
    else if ((result = Material::FromJson(json, error)))
      result->name = key;
    if (!result) Log::Warning("Material " + Resources::FilePath(path, ".json") + ": " + error + "; drawing magenta");
  }
  // The fallback carries the requested path as its name, so writing the field back keeps the path.
  if (!result) result = MakeFallback(key);
  cache.emplace(key, result);
  return result;
}

MaterialHandle Materials::Fallback() { return EngineLocal<MaterialCache>().fallback; }

// Handles held elsewhere stay alive with their old contents; a later Load reads the file again and
// makes a new object. The shared fallback is kept.
void Materials::ClearCache() { Cache().clear(); }

std::string FieldCodec<MaterialHandle>::Check(const Json& j) {
  return j.is_string() || j.is_null() ? "" : "expected a material path";
}

// A null field gives a null handle, while a path that fails to load gives the magenta fallback.
void FieldCodec<MaterialHandle>::Read(const Json& j, MaterialHandle& v, FieldContext&) {
  v = j.is_string() ? Materials::Load(j.get<std::string>()) : nullptr;
}

void FieldCodec<MaterialHandle>::Write(const MaterialHandle& v, Json& out) { out = v ? Json(v->name) : Json(nullptr); }

}  // namespace engine
