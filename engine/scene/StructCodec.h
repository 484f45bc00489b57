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
// or, to keep the layout out of the settings' header, declare FieldCodec<ShapeSettings>
// there (Check, Read, Write) and define it next to the layout with FLUME_STRUCT_CODEC_BODIES.
//
// Every member is optional; unknown members and wrong value types are errors
// that name the member, so a template typo is reported instead of ignored.
// The walks over JSON members are in StructCodec.cpp: a layout needs no JSON library.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/FieldCodecs.h"

namespace engine {

/// The members of a settings struct, each reached through the struct's address.
class StructMembers {
 public:
  std::string Check(const Json& j) const;

 protected:
  struct Member {
    std::string name;
    std::function<std::string(const Json&)> check;
    std::function<void(void*, const Json&, FieldContext&)> read;
    std::function<void(const void*, Json&)> write;
  };
  void ReadInto(const Json& j, void* s, FieldContext& ctx) const;
  void WriteFrom(const void* s, Json& out) const;
  std::vector<Member> members_;

 private:
  const Member* Find(const std::string& key) const;
  std::string Known() const;
};

template <class S>
class StructCodec : public StructMembers {
 public:
  template <class F>
  StructCodec& Add(std::string name, F S::*member) {
    Member m;
    m.name = std::move(name);
    m.check = [](const Json& j) { return FieldCodec<F>::Check(j); };
    m.read = [member](void* s, const Json& j, FieldContext& ctx) {
      FieldCodec<F>::Read(j, static_cast<S*>(s)->*member, ctx);
    };
    m.write = [member](const void* s, Json& out) { FieldCodec<F>::Write(static_cast<const S*>(s)->*member, out); };
    members_.push_back(std::move(m));
    return *this;
  }

  void Read(const Json& j, S& s, FieldContext& ctx) const { ReadInto(j, &s, ctx); }
  void Write(const S& s, Json& out) const { WriteFrom(&s, out); }
};

/// Defined next to each settings struct (in its .cpp).
template <class S>
const StructCodec<S>& StructLayout();

template <class S>
struct StructFieldCodec {
  static std::string Check(const Json& j) { return StructLayout<S>().Check(j); }
  static void Read(const Json& j, S& v, FieldContext& ctx) { StructLayout<S>().Read(j, v, ctx); }
  static void Write(const S& v, Json& out) { StructLayout<S>().Write(v, out); }
};

/// Defines the functions of a FieldCodec<S> declared in S's header (Check, Read,
/// Write) through StructLayout<S>(), in the .cpp that defines the layout.
#define FLUME_STRUCT_CODEC_BODIES(S)                                                                 \
  std::string FieldCodec<S>::Check(const Json& j) { return StructFieldCodec<S>::Check(j); }         \
  void FieldCodec<S>::Read(const Json& j, S& v, FieldContext& ctx) { StructFieldCodec<S>::Read(j, v, ctx); } \
  void FieldCodec<S>::Write(const S& v, Json& out) { StructFieldCodec<S>::Write(v, out); }

/// Enum values by name or by number, through a table of names and values.
struct EnumNames {
  using Table = std::vector<std::pair<const char*, int>>;
  static std::string Check(const Json& j, const Table& names);
  /// The value `j` names (by name or number), or `fallback` when it names none.
  static int Read(const Json& j, int fallback, const Table& names);
  /// The value's name, or its number when the table has none for it.
  static void Write(int v, Json& out, const Table& names);
};

/// Enum values by name (or by their integer value); `Names` lists name/value pairs.
template <class E>
struct NamedEnumCodec {
  using Table = std::vector<std::pair<const char*, E>>;
  static std::string Check(const Json& j, const Table& names) { return EnumNames::Check(j, Numbered(names)); }
  static void Read(const Json& j, E& v, const Table& names) {
    v = static_cast<E>(EnumNames::Read(j, static_cast<int>(v), Numbered(names)));
  }
  static void Write(E v, Json& out, const Table& names) {
    EnumNames::Write(static_cast<int>(v), out, Numbered(names));
  }

 private:
  static EnumNames::Table Numbered(const Table& names) {
    EnumNames::Table out;
    out.reserve(names.size());
    for (const auto& n : names) out.emplace_back(n.first, static_cast<int>(n.second));
    return out;
  }
};

}  // namespace engine
