#pragma once
// Component types by name, with their serialisable fields, so that templates
// can create components and set fields by name. Types register once at boot:
//
//   ComponentRegistry::Instance().Register<PlayerMovement>("PlayerMovement")
//       .Field("speed", &PlayerMovement::speed)
//       .Field("anim", &PlayerMovement::anim);
//
// This header names JSON only, so the many files that look types up stay cheap to
// build. Code that registers fields includes FieldCodecs.h too, for the codecs of
// numbers, lists and references; it needs the JSON library only if it parses or
// builds values itself.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/SceneObject.h"

namespace engine {

struct FieldInfo {
  std::string name;
  std::function<std::string(const Json&)> check;
  std::function<void(Component&, const Json&, FieldContext&)> read;
  std::function<void(const Component&, Json&)> write;
  /// For values costly to decode (a mesh description), when the field's codec has
  /// a Prepare: run once when the template loads, in place of `check` (null and a
  /// reason when the value does not fit); every instantiation then sets the field
  /// from the prepared value with `setPrepared`, not from the JSON. `value` points
  /// into the template, which it keeps alive. Empty for other fields.
  std::function<std::shared_ptr<const void>(const std::shared_ptr<const Json>& value, std::string& why)> prepare;
  std::function<void(Component&, const void* prepared)> setPrepared;
};

struct ComponentTypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  // empty for types templates cannot create
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view field) const;
};

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentTypeInfo& info) : info_(&info) {}

  template <class F>
  ComponentTypeBuilder& Field(std::string name, F T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.check = [](const Json& j) { return FieldCodec<F>::Check(j); };
    f.read = [member](Component& c, const Json& j, FieldContext& ctx) {
      FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
    };
    f.write = [member](const Component& c, Json& out) { FieldCodec<F>::Write(static_cast<const T&>(c).*member, out); };
    info_->fields.push_back(std::move(f));
    return *this;
  }

  /// A field set through a setter (for values that need work when they change).
  template <class F>
  ComponentTypeBuilder& Property(std::string name, std::function<void(T&, F)> set, std::function<F(const T&)> get) {
    FieldInfo f;
    f.name = std::move(name);
    f.check = [](const Json& j) { return FieldCodec<F>::Check(j); };
    f.read = [set](Component& c, const Json& j, FieldContext& ctx) {
      F value{};
      FieldCodec<F>::Read(j, value, ctx);
      set(static_cast<T&>(c), std::move(value));
    };
    f.write = [get](const Component& c, Json& out) { FieldCodec<F>::Write(get(static_cast<const T&>(c)), out); };
    if constexpr (requires(const std::shared_ptr<const Json>& j, std::string& why) { FieldCodec<F>::Prepare(j, why); }) {
      f.prepare = [](const std::shared_ptr<const Json>& j, std::string& why) -> std::shared_ptr<const void> {
        return FieldCodec<F>::Prepare(j, why);
      };
      f.setPrepared = [set](Component& c, const void* prepared) { set(static_cast<T&>(c), *static_cast<const F*>(prepared)); };
    }
    info_->fields.push_back(std::move(f));
    return *this;
  }

 private:
  ComponentTypeInfo* info_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  /// Registers (or re-opens) T under `name`. Registering twice keeps one entry.
  template <class T>
  ComponentTypeBuilder<T> Register(std::string name) {
    ComponentTypeInfo& info = Slot(typeid(T), std::move(name));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.create = [] {
        auto component = std::make_unique<T>();
        component->template NoteHooksOf<T>();
        return std::unique_ptr<Component>(std::move(component));
      };
    info.fields.clear();
    return ComponentTypeBuilder<T>(info);
  }

  const ComponentTypeInfo* Find(std::string_view name) const;
  const ComponentTypeInfo* Find(const std::type_info& type) const;
  template <class T> const ComponentTypeInfo* Find() const { return Find(typeid(T)); }
  std::vector<std::string> Names() const;

 private:
  ComponentTypeInfo& Slot(const std::type_info& type, std::string name);
  std::vector<std::unique_ptr<ComponentTypeInfo>> types_;
  std::unordered_map<std::string, ComponentTypeInfo*> byName_;
  std::unordered_map<std::type_index, ComponentTypeInfo*> byType_;
};

}  // namespace engine
