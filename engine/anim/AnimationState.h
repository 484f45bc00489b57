#pragma once
// Named animation states as templates write them: keyframe tracks on the local
// position, rotation (Euler degrees), scale or alpha of the animated object or
// of a descendant named by path ("Body/Head"). Keys are [time, value] pairs in
// seconds; values are [x, y, z] or one number (a uniform scale, an alpha).
//
//   { "name": "Win", "loop": true, "duration": 0.8, "tracks": [
//       { "path": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [0.4, [0, 0.5, 0]], [0.8, [0, 0, 0]]] } ] }
//
// Values between keys are linear; before the first key and after the last the
// nearest key holds. Euler angles are interpolated as numbers, so 0 to 360 spins.

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

enum class AnimProperty { Position, Rotation, Scale, Alpha };

struct AnimKey {
  float time = 0;
  Vec3 value{0};
};

struct AnimTrack {
  std::string path;  // "" is the animated object itself
  AnimProperty property = AnimProperty::Position;
  std::vector<AnimKey> keys;  // in time order

  /// The track's value at `time`; the first key's value for an empty track is zero.
  Vec3 Sample(float time) const;
};

struct AnimState {
  std::string name;
  float duration = 0;  // 0: the last key's time
  bool loop = false;
  std::vector<AnimTrack> tracks;

  /// The duration in use: `duration`, or the latest key time when it is 0.
  float Length() const;
};

template <>
struct FieldCodec<AnimProperty> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, AnimProperty& v, FieldContext&);
  static void Write(AnimProperty v, Json& out);
};
template <>
struct FieldCodec<AnimKey> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, AnimKey& v, FieldContext&);
  static void Write(const AnimKey& v, Json& out);
};
// Read through their StructLayout in AnimationState.cpp.
template <>
struct FieldCodec<AnimTrack> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, AnimTrack& v, FieldContext& ctx);
  static void Write(const AnimTrack& v, Json& out);
};
template <>
struct FieldCodec<AnimState> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, AnimState& v, FieldContext& ctx);
  static void Write(const AnimState& v, Json& out);
};

}  // namespace engine
