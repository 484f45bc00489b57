#pragma once
// How a component field is read from (and written to) template JSON.
//
// FieldCodec<T> has three static functions:
//   std::string Check(const Json&)            "" when the value fits, else what was expected
//   void Read(const Json&, T&, FieldContext&) sets the field (Check has passed)
//   Json Write(const T&)                      the value as a template would hold it
// Other engine modules add codecs for their own types (materials, meshes, ...)
// by specialising FieldCodec next to the type, with the bodies in their .cpp:
// this header names JSON only, so the many files that see it stay cheap to build.
// The codecs for numbers, enums, lists and references are templates that need
// the whole JSON library; they are in FieldCodecs.h, for code that registers fields.

#include <string>
#include <unordered_map>

#include "engine/math/Math.h"
#include "engine/platform/JsonFwd.h"
#include "engine/scene/Layers.h"

namespace engine {

class SceneObject;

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

template <>
struct FieldCodec<bool> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, bool& v, FieldContext&);
  static Json Write(bool v);
};

template <>
struct FieldCodec<std::string> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, std::string& v, FieldContext&);
  static Json Write(const std::string& v);
};

/// Vectors are arrays of N finite numbers.
template <>
struct FieldCodec<Vec2> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Vec2& v, FieldContext&);
  static Json Write(const Vec2& v);
};

template <>
struct FieldCodec<Vec3> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Vec3& v, FieldContext&);
  static Json Write(const Vec3& v);
};

template <>
struct FieldCodec<Vec4> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Vec4& v, FieldContext&);
  static Json Write(const Vec4& v);
};

/// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quat> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Quat& v, FieldContext&);
  static Json Write(const Quat& q);
};

/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Color& v, FieldContext&);
  static Json Write(const Color& c);
};

/// A mask is an integer, or a list of layer names.
template <>
struct FieldCodec<LayerMask> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, LayerMask& v, FieldContext&);
  static Json Write(const LayerMask& m);
};

}  // namespace engine
