/*
 * Checks, reads and writes JSON objects against a table of named members, and maps enum values to
 * names and back. StructMembers reaches each member through the functions StructCodec::Add stored,
 * handing them the struct as a void pointer. Only the Check functions report unknown names; the
 * readers pass over them, so a typo surfaces only where Check is called.
 */
#include "engine/scene/StructCodec.h"

#include "engine/platform/Json.h"

namespace engine {

std::string StructMembers::Check(const Json& j) const {
  if (!j.is_object()) return "expected an object with members " + Known();
  for (const auto& [key, value] : j.items()) {
    const Member* m = Find(key);
    if (!m) return "unknown member \"" + key + "\" (known: " + Known() + ")";
    // Nested structs add their own prefix in turn, so a fault in shape inside main reads "main:
    // shape: ...".
    if (auto why = m->check(value); !why.empty()) return key + ": " + why;
  }
  return "";
}

void StructMembers::ReadInto(const Json& j, void* s, FieldContext& ctx) const {
  // Members absent from the JSON keep the value the struct already had.
  for (const auto& [key, value] : j.items())
    if (const Member* m = Find(key)) m->read(s, value, ctx);
}

void StructMembers::WriteFrom(const void* s, Json& out) const {
  out = Json::object();
  for (const auto& m : members_) m.write(s, out[m.name]);
}

const StructMembers::Member* StructMembers::Find(const std::string& key) const {
  for (const auto& m : members_)
    if (m.name == key) return &m;
  return nullptr;
}

std::string StructMembers::Known() const {
  std::string s;
  for (const auto& m : members_) s += (s.empty() ? "" : ", ") + m.name;
  return s;
}

std::string EnumNames::Check(const Json& j, const Table& names) {
  if (j.is_number_integer()) {
    for (const auto& n : names)
      if (n.second == j.get<int>()) return "";
  } else if (j.is_string()) {
    for (const auto& n : names)
      if (j.get<std::string>() == n.first) return "";
  }
  std::string known;
  for (const auto& n : names) known += (known.empty() ? "\"" : ", \"") + std::string(n.first) + "\"";
  return "expected one of " + known;
}

int EnumNames::Read(const Json& j, int fallback, const Table& names) {
  int v = fallback;
  for (const auto& n : names)
    if ((j.is_string() && j.get<std::string>() == n.first) || (j.is_number_integer() && n.second == j.get<int>()))
      v = n.second;
  return v;
}

void EnumNames::Write(int v, Json& out, const Table& names) {
  // Where two names share a value, the first in the table is written, though either reads back to
  // it.
  for (const auto& n : names)
    if (n.second == v) {
      out = n.first;
      return;
    }
  out = v;
}

}  // namespace engine
