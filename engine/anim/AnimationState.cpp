/*
 * Evaluates keyframe tracks and converts animation states to and from JSON. Sample and Length rely
 * on keys being in time order; nothing here sorts them, and Animator::Play does so before it uses
 * a state. Each codec has a Check that returns an error text, or an empty string for valid input,
 * beside its Read and Write. The key codec's Read indexes into the value without testing its
 * shape, so Check has to pass first.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>

#include "engine/platform/Json.h"
#include "engine/scene/StructCodec.h"

namespace engine {

namespace {
const NamedEnumCodec<AnimProperty>::Table& PropertyNames() {
  static const NamedEnumCodec<AnimProperty>::Table names = {{"position", AnimProperty::Position},
                                                            {"rotation", AnimProperty::Rotation},
                                                            {"scale", AnimProperty::Scale},
                                                            {"alpha", AnimProperty::Alpha}};
  return names;
}

bool IsNumber(const Json& j) { return IsFloatNumber(j); }
}  // namespace

Vec3 AnimTrack::Sample(float time) const {
  if (keys.empty()) return Vec3(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // A time that gets here lies between the first and last key, so next - 1 exists. Of several keys
  // sharing a time, the last becomes a, which makes them a jump. Values 0 at 0 s and 0.5 at 0.4 s
  // give u = 0.75 and 0.375 at 0.3 s.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimKey& k) { return t < k.time; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  const float span = b.time - a.time;
  const float u = span > 0 ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * u;
}

// A duration past the last key holds the final pose until it ends; a shorter one cuts off the
// later keys.
float AnimState::Length() const {
  if (duration > 0) return duration;
  float end = 0;
  for (const auto& t : tracks)
    if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
  return end;
}

std::string FieldCodec<AnimProperty>::Check(const Json& j) {
  return NamedEnumCodec<AnimProperty>::Check(j, PropertyNames());
}
void FieldCodec<AnimProperty>::Read(const Json& j, AnimProperty& v, FieldContext&) {
  NamedEnumCodec<AnimProperty>::Read(j, v, PropertyNames());
}
void FieldCodec<AnimProperty>::Write(AnimProperty v, Json& out) {
  NamedEnumCodec<AnimProperty>::Write(v, out, PropertyNames());
}

std::string FieldCodec<AnimKey>::Check(const Json& j) {
  const char* expected = "expected a key [time, value] with a value of [x, y, z] or one number";
  if (!j.is_array() || j.size() != 2 || !IsNumber(j[0])) return expected;
  if (IsNumber(j[1])) return "";
  return CheckNumbers<3>(j[1], "[x, y, z]").empty() ? "" : expected;
}
void FieldCodec<AnimKey>::Read(const Json& j, AnimKey& v, FieldContext&) {
  v.time = j[0].get<float>();
  // One number fills all three components. Write uses the three-number form, so a key read as [0,
  // 2] is saved as [0, [2, 2, 2]].
  v.value = j[1].is_number() ? Vec3(j[1].get<float>())
                             : Vec3(j[1][0].get<float>(), j[1][1].get<float>(), j[1][2].get<float>());
}
void FieldCodec<AnimKey>::Write(const AnimKey& v, Json& out) {
  out = Json::array({v.time, Json::array({v.value.x, v.value.y, v.value.z})});
}

template <>
const StructCodec<AnimTrack>& StructLayout<AnimTrack>() {
  static const auto layout = StructCodec<AnimTrack>()
                                 .Add("path", &AnimTrack::path)
                                 .Add("property", &AnimTrack::property)
                                 .Add("keys", &AnimTrack::keys);
  return layout;
}

template <>
const StructCodec<AnimState>& StructLayout<AnimState>() {
  static const auto layout = StructCodec<AnimState>()
                                 .Add("name", &AnimState::name)
                                 .Add("duration", &AnimState::duration)
                                 .Add("loop", &AnimState::loop)
                                 .Add("tracks", &AnimState::tracks);
  return layout;
}

FLUME_STRUCT_CODEC_BODIES(AnimTrack)
FLUME_STRUCT_CODEC_BODIES(AnimState)

}  // namespace engine
