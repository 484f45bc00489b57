#pragma once
// The field codecs that are templates: integers, enums, floating-point numbers,
// lists and references. They read JSON inline, so this header brings the whole
// JSON library: include it where fields are registered (ComponentRegistry.h,
// StructCodec.h), not in headers that only declare a type's codec.

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/platform/Json.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

inline std::string JsonKind(const Json& j) { return std::string(j.type_name()); }

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Check(const Json& j) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
      const auto v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
          (v > 0 && static_cast<unsigned long long>(v) > std::numeric_limits<T>::max()))
        return "integer out of range";
      return "";
    }
    return "expected an integer";
  }
  static void Read(const Json& j, T& v, FieldContext&) { v = static_cast<T>(j.get<long long>()); }
  static Json Write(T v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static std::string Check(const Json& j) { return j.is_number_integer() ? "" : "expected an integer"; }
  static void Read(const Json& j, T& v, FieldContext&) { v = static_cast<T>(j.get<int>()); }
  static Json Write(T v) { return static_cast<int>(v); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Check(const Json& j) {
    if (!j.is_number()) return "expected a number";
    if constexpr (std::is_same_v<T, float>)
      return IsFloatNumber(j) ? "" : "expected a number within the float range";
    return std::isfinite(j.get<double>()) ? "" : "expected a finite number";
  }
  static void Read(const Json& j, T& v, FieldContext&) { v = static_cast<T>(j.get<double>()); }
  static Json Write(T v) { return v; }
};

/// "" when `j` is an array of N numbers within the float range, else "expected <what>".
template <int N>
inline std::string CheckNumbers(const Json& j, const char* what) {
  if (!j.is_array() || j.size() != N) return std::string("expected ") + what;
  for (const auto& e : j)
    if (!IsFloatNumber(e)) return std::string("expected ") + what + " within the float range";
  return "";
}

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string Check(const Json& j) {
    if (!j.is_array()) return "expected a list";
    for (size_t i = 0; i < j.size(); ++i)
      if (auto why = FieldCodec<T>::Check(j[i]); !why.empty()) return "item " + std::to_string(i) + ": " + why;
    return "";
  }
  static void Read(const Json& j, std::vector<T>& v, FieldContext& ctx) {
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      T item{};
      FieldCodec<T>::Read(j[i], item, ctx);
      v[i] = std::move(item);
    }
  }
  static Json Write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldCodec<T>::Write(e));
    return out;
  }
};

/// References to objects or components in the same template: {"ref": "id"}, or null.
inline std::string CheckRef(const Json& j) {
  if (j.is_null()) return "";
  if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) return "";
  return "expected {\"ref\": \"id\"} or null";
}

SceneObject* ResolveRef(const Json& j, FieldContext& ctx);

template <class T>
struct FieldCodec<Ref<T>> {
  static std::string Check(const Json& j) { return CheckRef(j); }
  static void Read(const Json& j, Ref<T>& v, FieldContext& ctx) {
    SceneObject* o = ResolveRef(j, ctx);
    if constexpr (std::is_same_v<T, SceneObject>) {
      v.Reset(o);
    } else {
      T* target = nullptr;
      if (o) {
        target = o->template GetComponent<T>();
        if (!target) ctx.Warn("the referenced object has no component of the field's type");
      }
      v.Reset(target);
    }
  }
  static Json Write(const Ref<T>&) { return nullptr; }
};

}  // namespace engine
