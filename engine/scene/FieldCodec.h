#pragma once
// How a component field is read from (and written to) template JSON.
//
// FieldCodec<T> has three static functions:
//   std::string Check(const Json&)            "" when the value fits, else what was expected
//   void Read(const Json&, T&, FieldContext&) sets the field (Check has passed)
//   void Write(const T&, Json& out)           sets `out` to the value as a template would hold it
// Other engine modules add codecs for their own types (materials, meshes, ...)
// by specialising FieldCodec next to the type, with the bodies in their .cpp:
// this header names JSON only, so the many files that see it stay cheap to build.
// Write fills a value the caller owns, so declaring and registering codecs never
// needs the JSON library's full type. The codecs for numbers, enums, lists and
// references are templates; they are in FieldCodecs.h, for code that registers fields.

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
  static void Write(bool v, Json& out);
};

template <>
struct FieldCodec<std::string> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, std::string& v, FieldContext&);
  static void Write(const std::string& v, Json& out);
};

/// Vectors are arrays of N finite numbers.
template <>
struct FieldCodec<Vec2> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Vec2& v, FieldContext&);
  static void Write(const Vec2& v, Json& out);
};

template <>
struct FieldCodec<Vec3> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Vec3& v, FieldContext&);
  static void Write(const Vec3& v, Json& out);
};

template <>
struct FieldCodec<Vec4> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Vec4& v, FieldContext&);
  static void Write(const Vec4& v, Json& out);
};

/// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quat> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Quat& v, FieldContext&);
  static void Write(const Quat& q, Json& out);
};

/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, Color& v, FieldContext&);
  static void Write(const Color& c, Json& out);
};

/// A mask is an integer, or a list of layer names.
template <>
struct FieldCodec<LayerMask> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, LayerMask& v, FieldContext&);
  static void Write(const LayerMask& m, Json& out);
};

}  // namespace engine
