/*
 * Keeps one ComponentTypeInfo per C++ type and finds it by name or by type. The entries are owned
 * through unique_ptr, so the raw pointers in both maps stay valid while types_ grows.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {

// The result points into the fields vector, so registering the type again, which clears that
// vector, invalidates it.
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
      // A type registered again under another name keeps its entry, but the old name stops finding
      // it.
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

}  // namespace engine
