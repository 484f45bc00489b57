#pragma once
// The field codecs that are templates: integers, enums, floating-point numbers,
// lists and references. Their bodies reach JSON only through the small functions
// below (defined in FieldCodec.cpp), so this header names JSON without bringing
// the library: include it where fields are registered (ComponentRegistry.h's
// Field and Property, StructCodec.h). Code that reads or builds JSON values
// itself includes engine/platform/Json.h.

#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/platform/JsonFwd.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

/// "" when `j` is an integer within [min, max], else what was expected.
std::string CheckInteger(const Json& j, long long min, unsigned long long max);
/// "" when `j` is an integer of any size.
std::string CheckAnyInteger(const Json& j);
/// "" when `j` is a number a float holds (`asFloat`) or a finite double.
std::string CheckNumber(const Json& j, bool asFloat);
/// "" when `j` is an array of `n` numbers within the float range, else "expected <what>".
std::string CheckNumbers(const Json& j, int n, const char* what);
template <int N>
inline std::string CheckNumbers(const Json& j, const char* what) {
  return CheckNumbers(j, N, what);
}
/// References to objects or components in the same template: {"ref": "id"}, or null.
std::string CheckRef(const Json& j);

long long JsonInteger(const Json& j);
double JsonNumber(const Json& j);
void WriteInteger(long long v, Json& out);
void WriteNumber(double v, Json& out);
void WriteNull(Json& out);

/// Lists: whether `j` is one, its length, an item; `out` made an empty list and
/// a new null item appended to it.
bool IsJsonList(const Json& j);
size_t JsonListSize(const Json& j);
const Json& JsonListItem(const Json& j, size_t i);
void MakeJsonList(Json& out);
Json& AppendJsonItem(Json& list);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Check(const Json& j) {
    return CheckInteger(j, static_cast<long long>(std::numeric_limits<T>::min()),
                        static_cast<unsigned long long>(std::numeric_limits<T>::max()));
  }
  static void Read(const Json& j, T& v, FieldContext&) { v = static_cast<T>(JsonInteger(j)); }
  static void Write(T v, Json& out) { WriteInteger(static_cast<long long>(v), out); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static std::string Check(const Json& j) { return CheckAnyInteger(j); }
  static void Read(const Json& j, T& v, FieldContext&) { v = static_cast<T>(static_cast<int>(JsonInteger(j))); }
  static void Write(T v, Json& out) { WriteInteger(static_cast<int>(v), out); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Check(const Json& j) { return CheckNumber(j, std::is_same_v<T, float>); }
  static void Read(const Json& j, T& v, FieldContext&) { v = static_cast<T>(JsonNumber(j)); }
  static void Write(T v, Json& out) { WriteNumber(static_cast<double>(v), out); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string Check(const Json& j) {
    if (!IsJsonList(j)) return "expected a list";
    for (size_t i = 0; i < JsonListSize(j); ++i)
      if (auto why = FieldCodec<T>::Check(JsonListItem(j, i)); !why.empty())
        return "item " + std::to_string(i) + ": " + why;
    return "";
  }
  static void Read(const Json& j, std::vector<T>& v, FieldContext& ctx) {
    v.clear();
    v.resize(JsonListSize(j));
    for (size_t i = 0; i < v.size(); ++i) {
      T item{};
      FieldCodec<T>::Read(JsonListItem(j, i), item, ctx);
      v[i] = std::move(item);
    }
  }
  static void Write(const std::vector<T>& v, Json& out) {
    MakeJsonList(out);
    for (const auto& e : v) FieldCodec<T>::Write(e, AppendJsonItem(out));
  }
};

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
  static void Write(const Ref<T>&, Json& out) { WriteNull(out); }
};

}  // namespace engine
