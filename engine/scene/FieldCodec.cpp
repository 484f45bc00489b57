#include "engine/scene/FieldCodec.h"

#include <cctype>
#include <cstdio>

#include "engine/platform/Log.h"
#include "engine/scene/FieldCodecs.h"

namespace engine {

std::string FieldCodec<bool>::Check(const Json& j) { return j.is_boolean() ? "" : "expected true or false"; }
void FieldCodec<bool>::Read(const Json& j, bool& v, FieldContext&) { v = j.get<bool>(); }
Json FieldCodec<bool>::Write(bool v) { return v; }

std::string FieldCodec<std::string>::Check(const Json& j) { return j.is_string() ? "" : "expected a string"; }
void FieldCodec<std::string>::Read(const Json& j, std::string& v, FieldContext&) { v = j.get<std::string>(); }
Json FieldCodec<std::string>::Write(const std::string& v) { return v; }

std::string FieldCodec<Vec2>::Check(const Json& j) { return CheckNumbers<2>(j, "[x, y]"); }
void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, FieldContext&) { v = {j[0].get<float>(), j[1].get<float>()}; }
Json FieldCodec<Vec2>::Write(const Vec2& v) { return Json::array({v.x, v.y}); }

std::string FieldCodec<Vec3>::Check(const Json& j) { return CheckNumbers<3>(j, "[x, y, z]"); }
void FieldCodec<Vec3>::Read(const Json& j, Vec3& v, FieldContext&) {
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
Json FieldCodec<Vec3>::Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

std::string FieldCodec<Vec4>::Check(const Json& j) { return CheckNumbers<4>(j, "[x, y, z, w]"); }
void FieldCodec<Vec4>::Read(const Json& j, Vec4& v, FieldContext&) {
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}
Json FieldCodec<Vec4>::Write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }

std::string FieldCodec<Quat>::Check(const Json& j) { return CheckNumbers<3>(j, "Euler degrees [x, y, z]"); }
void FieldCodec<Quat>::Read(const Json& j, Quat& v, FieldContext&) {
  v = EulerToQuat({j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
}
Json FieldCodec<Quat>::Write(const Quat& q) {
  const Vec3 e = QuatToEuler(q);
  return Json::array({e.x, e.y, e.z});
}

Json FieldCodec<Color>::Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
Json FieldCodec<LayerMask>::Write(const LayerMask& m) { return m.value; }

SceneObject* FieldContext::Resolve(const Json& j) const {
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
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    unsigned byte = 0;
    if (std::sscanf(s.c_str() + 1 + i * 2, "%2x", &byte) != 1) return false;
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
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

std::string FieldCodec<LayerMask>::Check(const Json& j) {
  if (j.is_number_unsigned() || (j.is_number_integer() && j.get<long long>() >= 0)) return "";
  if (j.is_array()) {
    for (const auto& e : j)
      if (!e.is_string() || Layers::NameToLayer(e.get<std::string>()) < 0)
        return "expected a list of known layer names";
    return "";
  }
  return "expected a layer mask (integer) or a list of layer names";
}

void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& v, FieldContext&) {
  if (j.is_array()) {
    v.value = 0;
    for (const auto& e : j) v.value |= 1u << Layers::NameToLayer(e.get<std::string>());
  } else {
    v.value = static_cast<uint32_t>(j.get<unsigned long long>());
  }
}

}  // namespace engine
