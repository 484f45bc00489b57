#pragma once
// Field codecs for plain settings structs and for enums written by name, so
// that nested settings ("main": {...}, "shape": {...}) read like any field.
//
//   template <> const StructCodec<ShapeSettings>& StructLayout<ShapeSettings>() {
//     static const auto layout = StructCodec<ShapeSettings>()
//         .Add("shape", &ShapeSettings::shape).Add("radius", &ShapeSettings::radius);
//     return layout;
//   }
//   template <> struct FieldCodec<ShapeSettings> : StructFieldCodec<ShapeSettings> {};
// or, to keep JSON code out of the settings' header, declare FieldCodec<ShapeSettings>
// there (Check, Read, Write) and define it next to the layout with FLUME_STRUCT_CODEC_BODIES.
//
// Every member is optional; unknown members and wrong value types are errors
// that name the member, so a template typo is reported instead of ignored.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/SceneObject.h"

namespace engine {

template <class S>
class StructCodec {
 public:
  template <class F>
  StructCodec& Add(std::string name, F S::*member) {
    Member m;
    m.name = std::move(name);
    m.check = [](const Json& j) { return FieldCodec<F>::Check(j); };
    m.read = [member](S& s, const Json& j, FieldContext& ctx) { FieldCodec<F>::Read(j, s.*member, ctx); };
    m.write = [member](const S& s) { return FieldCodec<F>::Write(s.*member); };
    members_.push_back(std::move(m));
    return *this;
  }

  std::string Check(const Json& j) const {
    if (!j.is_object()) return "expected an object with members " + Known();
    for (const auto& [key, value] : j.items()) {
      const Member* m = Find(key);
      if (!m) return "unknown member \"" + key + "\" (known: " + Known() + ")";
      if (auto why = m->check(value); !why.empty()) return key + ": " + why;
    }
    return "";
  }
  void Read(const Json& j, S& s, FieldContext& ctx) const {
    for (const auto& [key, value] : j.items())
      if (const Member* m = Find(key)) m->read(s, value, ctx);
  }
  Json Write(const S& s) const {
    Json out = Json::object();
    for (const auto& m : members_) out[m.name] = m.write(s);
    return out;
  }

 private:
  struct Member {
    std::string name;
    std::function<std::string(const Json&)> check;
    std::function<void(S&, const Json&, FieldContext&)> read;
    std::function<Json(const S&)> write;
  };
  const Member* Find(const std::string& key) const {
    for (const auto& m : members_)
      if (m.name == key) return &m;
    return nullptr;
  }
  std::string Known() const {
    std::string s;
    for (const auto& m : members_) s += (s.empty() ? "" : ", ") + m.name;
    return s;
  }
  std::vector<Member> members_;
};

/// Defined next to each settings struct (in its .cpp).
template <class S>
const StructCodec<S>& StructLayout();

template <class S>
struct StructFieldCodec {
  static std::string Check(const Json& j) { return StructLayout<S>().Check(j); }
  static void Read(const Json& j, S& v, FieldContext& ctx) { StructLayout<S>().Read(j, v, ctx); }
  static Json Write(const S& v) { return StructLayout<S>().Write(v); }
};

/// Defines the functions of a FieldCodec<S> declared in S's header (Check, Read,
/// Write) through StructLayout<S>(), in the .cpp that defines the layout.
#define FLUME_STRUCT_CODEC_BODIES(S)                                                                 \
  std::string FieldCodec<S>::Check(const Json& j) { return StructFieldCodec<S>::Check(j); }         \
  void FieldCodec<S>::Read(const Json& j, S& v, FieldContext& ctx) { StructFieldCodec<S>::Read(j, v, ctx); } \
  Json FieldCodec<S>::Write(const S& v) { return StructFieldCodec<S>::Write(v); }

/// Enum values by name (or by their integer value); `Names` lists name/value pairs.
template <class E>
struct NamedEnumCodec {
  using Table = std::vector<std::pair<const char*, E>>;
  static std::string Check(const Json& j, const Table& names) {
    if (j.is_number_integer()) {
      for (const auto& n : names)
        if (static_cast<int>(n.second) == j.get<int>()) return "";
    } else if (j.is_string()) {
      for (const auto& n : names)
        if (j.get<std::string>() == n.first) return "";
    }
    std::string known;
    for (const auto& n : names) known += (known.empty() ? "\"" : ", \"") + std::string(n.first) + "\"";
    return "expected one of " + known;
  }
  static void Read(const Json& j, E& v, const Table& names) {
    for (const auto& n : names)
      if ((j.is_string() && j.get<std::string>() == n.first) ||
          (j.is_number_integer() && static_cast<int>(n.second) == j.get<int>()))
        v = n.second;
  }
  static Json Write(E v, const Table& names) {
    for (const auto& n : names)
      if (n.second == v) return n.first;
    return static_cast<int>(v);
  }
};

}  // namespace engine
