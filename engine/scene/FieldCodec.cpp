/*
 * Checks, reads and writes the JSON form of component fields, and supplies the small JSON
 * functions that the codec templates call. Check comes first and returns an empty string when the
 * value fits; Read then indexes and converts without testing again. Whatever shape a Read depends
 * on must therefore be enforced by the matching Check, and the two have to change together.
 */
#include "engine/scene/FieldCodec.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/scene/FieldCodecs.h"

namespace engine {

// The upper bound is unsigned so that the largest 64-bit limit fits, and v is compared with it
// only when positive, since a negative would wrap to a huge value in the cast. With bounds 0 and
// 255, 300 fails the second test and -1 the first. A value written as 3.0 is refused, being a
// floating-point number in JSON.
std::string CheckInteger(const Json& j, long long min, unsigned long long max) {
  if (j.is_number_integer() || j.is_number_unsigned()) {
    const auto v = j.get<long long>();
    if (v < min || (v > 0 && static_cast<unsigned long long>(v) > max)) return "integer out of range";
    return "";
  }
  return "expected an integer";
}

std::string CheckAnyInteger(const Json& j) { return j.is_number_integer() ? "" : "expected an integer"; }

std::string CheckNumber(const Json& j, bool asFloat) {
  if (!j.is_number()) return "expected a number";
  if (asFloat) return IsFloatNumber(j) ? "" : "expected a number within the float range";
  // A double field only has to be finite, so 1e39 is accepted here although no float can hold it.
  return std::isfinite(j.get<double>()) ? "" : "expected a finite number";
}

std::string CheckNumbers(const Json& j, int n, const char* what) {
  // The exact length matters because the vector codecs read their items by index.
  if (!j.is_array() || j.size() != static_cast<size_t>(n)) return std::string("expected ") + what;
  for (const auto& e : j)
    if (!IsFloatNumber(e)) return std::string("expected ") + what + " within the float range";
  return "";
}

std::string CheckRef(const Json& j) {
  if (j.is_null()) return "";
  // Size 1 refuses extra keys beside "ref". Whether the id exists is not tested here; Resolve
  // returns null for an unknown one.
  if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) return "";
  return "expected {\"ref\": \"id\"} or null";
}

long long JsonInteger(const Json& j) { return j.get<long long>(); }
double JsonNumber(const Json& j) { return j.get<double>(); }
void WriteInteger(long long v, Json& out) { out = v; }
void WriteNumber(double v, Json& out) { out = v; }
void WriteNull(Json& out) { out = nullptr; }

bool IsJsonList(const Json& j) { return j.is_array(); }
size_t JsonListSize(const Json& j) { return j.size(); }
const Json& JsonListItem(const Json& j, size_t i) { return j[i]; }
void MakeJsonList(Json& out) { out = Json::array(); }
Json& AppendJsonItem(Json& list) {
  // The null is a placeholder for the caller to fill. Fill it before appending again, as growth of
  // the list can move its items and leave the reference dangling.
  list.push_back(nullptr);
  return list.back();
}

std::string FieldCodec<bool>::Check(const Json& j) { return j.is_boolean() ? "" : "expected true or false"; }
void FieldCodec<bool>::Read(const Json& j, bool& v, FieldContext&) { v = j.get<bool>(); }
void FieldCodec<bool>::Write(bool v, Json& out) { out = v; }

std::string FieldCodec<std::string>::Check(const Json& j) { return j.is_string() ? "" : "expected a string"; }
void FieldCodec<std::string>::Read(const Json& j, std::string& v, FieldContext&) { v = j.get<std::string>(); }
void FieldCodec<std::string>::Write(const std::string& v, Json& out) { out = v; }

std::string FieldCodec<Vec2>::Check(const Json& j) { return CheckNumbers<2>(j, "[x, y]"); }
void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, FieldContext&) { v = {j[0].get<float>(), j[1].get<float>()}; }
void FieldCodec<Vec2>::Write(const Vec2& v, Json& out) { out = Json::array({v.x, v.y}); }

std::string FieldCodec<Vec3>::Check(const Json& j) { return CheckNumbers<3>(j, "[x, y, z]"); }
void FieldCodec<Vec3>::Read(const Json& j, Vec3& v, FieldContext&) {
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
void FieldCodec<Vec3>::Write(const Vec3& v, Json& out) { out = Json::array({v.x, v.y, v.z}); }

std::string FieldCodec<Vec4>::Check(const Json& j) { return CheckNumbers<4>(j, "[x, y, z, w]"); }
void FieldCodec<Vec4>::Read(const Json& j, Vec4& v, FieldContext&) {
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}
void FieldCodec<Vec4>::Write(const Vec4& v, Json& out) { out = Json::array({v.x, v.y, v.z, v.w}); }

std::string FieldCodec<Quat>::Check(const Json& j) { return CheckNumbers<3>(j, "Euler degrees [x, y, z]"); }
void FieldCodec<Quat>::Read(const Json& j, Quat& v, FieldContext&) {
  v = EulerToQuat({j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
}
void FieldCodec<Quat>::Write(const Quat& q, Json& out) {
  // Several Euler triples describe the same rotation, so the angles written may differ from those
  // once read.
  const Vec3 e = QuatToEuler(q);
  out = Json::array({e.x, e.y, e.z});
}

// The alpha is written too, so a colour read from "#ff0000" comes back as [1, 0, 0, 1].
void FieldCodec<Color>::Write(const Color& c, Json& out) { out = Json::array({c.r, c.g, c.b, c.a}); }
void FieldCodec<LayerMask>::Write(const LayerMask& m, Json& out) { out = m.value; }

SceneObject* FieldContext::Resolve(const Json& j) const {
  // A null reference, a context without ids and an unknown id all give nullptr, so callers cannot
  // tell them apart.
  if (!ids || !j.is_object() || !j.contains("ref")) return nullptr;
  auto it = ids->find(j["ref"].get<std::string>());
  return it == ids->end() ? nullptr : it->second;
}

void FieldContext::Warn(const std::string& message) const {
  Log::Warning(file + ": " + pointer + ": " + message);
}

SceneObject* ResolveRef(const Json& j, FieldContext& ctx) { return ctx.Resolve(j); }

namespace {
bool ParseHexColor(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 255, so the six-digit form is opaque. The loop runs (7 - 1) / 2 = 3 times for
  // that form and 4 times with alpha: "#ff8000" gives 255, 128, 0, 255.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    unsigned byte = 0;
    if (std::sscanf(s.c_str() + 1 + i * 2, "%2x", &byte) != 1) return false;
    // sscanf alone would accept a leading space or sign, as in "+f", so both characters must also
    // be hex digits.
    for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k)
      if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return false;
    v[i] = byte;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}
}  // namespace

std::string FieldCodec<Color>::Check(const Json& j) {
  const char* expected = "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  if (j.is_string()) {
    Color c;
    return ParseHexColor(j.get<std::string>(), c) ? "" : expected;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return expected;
  for (const auto& e : j)
    if (!IsFloatNumber(e)) return expected;
  return "";
}

void FieldCodec<Color>::Read(const Json& j, Color& v, FieldContext&) {
  if (j.is_string()) {
    ParseHexColor(j.get<std::string>(), v);
    return;
  }
  // Three items leave out the alpha, which then becomes 1.
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

std::string FieldCodec<LayerMask>::Check(const Json& j) {
  if (j.is_number_unsigned() || (j.is_number_integer() && j.get<long long>() >= 0)) return "";
  if (j.is_array()) {
    // An unknown name has a negative layer number, which Read would use as a shift count, so it
    // must be refused here. An empty list passes and gives a mask of 0.
    for (const auto& e : j)
      if (!e.is_string() || Layers::NameToLayer(e.get<std::string>()) < 0)
        return "expected a list of known layer names";
    return "";
  }
  return "expected a layer mask (integer) or a list of layer names";
}

void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& v, FieldContext&) {
  if (j.is_array()) {
    // Cleared first because the loop only adds bits to what the field already holds. Layers 0 and
    // 3 give 1 | 8 = 9.
    v.value = 0;
    for (const auto& e : j) v.value |= 1u << Layers::NameToLayer(e.get<std::string>());
  } else {
    v.value = static_cast<uint32_t>(j.get<unsigned long long>());
  }
}

}  // namespace engine
