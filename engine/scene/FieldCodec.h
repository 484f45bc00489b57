#pragma once
// How a component field is read from (and written to) template JSON.
//
// FieldCodec<T> has three static functions:
//   std::string Check(const Json&)            "" when the value fits, else what was expected
//   void Read(const Json&, T&, FieldContext&) sets the field (Check has passed)
//   Json Write(const T&)                      the value as a template would hold it
// Other engine modules add codecs for their own types (materials, meshes, ...)
// by specialising FieldCodec next to the type.

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/resources/Json.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Component;

/// What a field needs while a template is being instantiated.
struct FieldContext {
  const std::unordered_map<std::string, SceneObject*>* ids = nullptr;
  std::string file;     // for messages
  std::string pointer;  // JSON location of the field
  /// The object a {"ref": id} names, or nullptr.
  SceneObject* Resolve(const Json& j) const;
  void Warn(const std::string& message) const;
};

template <class T, class Enable = void>
struct FieldCodec;

inline std::string JsonKind(const Json& j) { return std::string(j.type_name()); }

template <>
struct FieldCodec<bool> {
  static std::string Check(const Json& j) { return j.is_boolean() ? "" : "expected true or false"; }
  static void Read(const Json& j, bool& v, FieldContext&) { v = j.get<bool>(); }
  static Json Write(bool v) { return v; }
};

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
    return std::isfinite(j.get<double>()) ? "" : "expected a finite number";
  }
  static void Read(const Json& j, T& v, FieldContext&) { v = static_cast<T>(j.get<double>()); }
  static Json Write(T v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static std::string Check(const Json& j) { return j.is_string() ? "" : "expected a string"; }
  static void Read(const Json& j, std::string& v, FieldContext&) { v = j.get<std::string>(); }
  static Json Write(const std::string& v) { return v; }
};

// Vectors are arrays of N finite numbers.
template <int N>
inline std::string CheckNumbers(const Json& j, const char* what) {
  if (!j.is_array() || j.size() != N) return std::string("expected ") + what;
  for (const auto& e : j)
    if (!e.is_number() || !std::isfinite(e.get<double>())) return std::string("expected ") + what;
  return "";
}

template <>
struct FieldCodec<Vec2> {
  static std::string Check(const Json& j) { return CheckNumbers<2>(j, "[x, y]"); }
  static void Read(const Json& j, Vec2& v, FieldContext&) { v = {j[0].get<float>(), j[1].get<float>()}; }
  static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static std::string Check(const Json& j) { return CheckNumbers<3>(j, "[x, y, z]"); }
  static void Read(const Json& j, Vec3& v, FieldContext&) {
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  }
  static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vec4> {
  static std::string Check(const Json& j) { return CheckNumbers<4>(j, "[x, y, z, w]"); }
  static void Read(const Json& j, Vec4& v, FieldContext&) {
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  }
  static Json Write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

/// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quat> {
  static std::string Check(const Json& j) { return CheckNumbers<3>(j, "Euler degrees [x, y, z]"); }
  static void Read(const Json& j, Quat& v, FieldContext&) {
    v = EulerToQuat({j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
  }
  static Json Write(const Quat& q) {
    const Vec3 e = QuatToEuler(q);
    return Json::array({e.x, e.y, e.z});
  }
};

/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Color& v, FieldContext&);
  static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

/// A mask is an integer, or a list of layer names.
template <>
struct FieldCodec<LayerMask> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, LayerMask& v, FieldContext&);
  static Json Write(const LayerMask& m) { return m.value; }
};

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
