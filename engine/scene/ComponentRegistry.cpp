#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/platform/Log.h"

namespace engine {

const FieldInfo* ComponentTypeInfo::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

ComponentTypeInfo& ComponentRegistry::Slot(const std::type_info& type, std::string name) {
  if (auto it = byType_.find(type); it != byType_.end()) {
    ComponentTypeInfo* info = it->second;
    if (info->name != name) {
      byName_.erase(info->name);
      info->name = name;
      byName_[name] = info;
    }
    return *info;
  }
  auto info = std::make_unique<ComponentTypeInfo>();
  info->name = name;
  info->type = type;
  ComponentTypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_[name] = raw;
  byType_[type] = raw;
  return *raw;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentTypeInfo* ComponentRegistry::Find(const std::type_info& type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& t : types_) out.push_back(t->name);
  std::sort(out.begin(), out.end());
  return out;
}

// --- codecs defined out of line ---

SceneObject* FieldContext::Resolve(const Json& j) const {
  if (!ids || !j.is_object() || !j.contains("ref")) return nullptr;
  auto it = ids->find(j["ref"].get<std::string>());
  return it == ids->end() ? nullptr : it->second;
}

void FieldContext::Warn(const std::string& message) const {
  Log::Warning(file + ": " + pointer + ": " + message);
}

SceneObject* ResolveRef(const Json& j, FieldContext& ctx) { return ctx.Resolve(j); }

namespace {
bool ParseHexColor(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    unsigned byte = 0;
    if (std::sscanf(s.c_str() + 1 + i * 2, "%2x", &byte) != 1) return false;
    for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k)
      if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return false;
    v[i] = byte;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}
}  // namespace

std::string FieldCodec<Color>::Check(const Json& j) {
  const char* expected = "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  if (j.is_string()) {
    Color c;
    return ParseHexColor(j.get<std::string>(), c) ? "" : expected;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return expected;
  for (const auto& e : j)
    if (!e.is_number() || !std::isfinite(e.get<double>())) return expected;
  return "";
}

void FieldCodec<Color>::Read(const Json& j, Color& v, FieldContext&) {
  if (j.is_string()) {
    ParseHexColor(j.get<std::string>(), v);
    return;
  }
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

std::string FieldCodec<LayerMask>::Check(const Json& j) {
  if (j.is_number_unsigned() || (j.is_number_integer() && j.get<long long>() >= 0)) return "";
  if (j.is_array()) {
    for (const auto& e : j)
      if (!e.is_string() || Layers::NameToLayer(e.get<std::string>()) < 0)
        return "expected a list of known layer names";
    return "";
  }
  return "expected a layer mask (integer) or a list of layer names";
}

void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& v, FieldContext&) {
  if (j.is_array()) {
    v.value = 0;
    for (const auto& e : j) v.value |= 1u << Layers::NameToLayer(e.get<std::string>());
  } else {
    v.value = static_cast<uint32_t>(j.get<unsigned long long>());
  }
}

}  // namespace engine
