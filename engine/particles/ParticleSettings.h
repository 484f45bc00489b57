#pragma once
// Particle system settings as templates write them, grouped into modules:
//
//   { "type": "ParticleSystem",
//     "main": { "duration": 1, "looping": false, "startLifetime": [0.6, 1.2], "startSpeed": [3, 6],
//               "startSize": 0.2, "startColor": ["#ffffff", "#8fd8ff"], "gravityModifier": 1,
//               "simulationSpace": "World", "maxParticles": 200 },
//     "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 40 } ] },
//     "shape": { "shape": "Hemisphere", "radius": 0.3 },
//     "colorOverLifetime": { "enabled": true, "color": [[0, "#ffffffff"], [1, "#ffffff00"]] },
//     "sizeOverLifetime": { "enabled": true, "size": [[0, 1], [1, 0.3]] },
//     "textureSheetAnimation": { "enabled": true, "tilesX": 4, "tilesY": 2, "mode": "SingleRow", "rowIndex": 1 } }
//
// A range is one number or [min, max] (each particle draws between them); a
// colour choice is one colour or a list (each particle picks one); curves and
// gradients are [time, value] keys over the particle's life (0 born, 1 dead).
// Shapes emit along their local +z: a cone opens around +z, a hemisphere bulges to +z.
//
// Counts and rates are clamped on reading to what a system can hold (see
// kMostParticles), with one warning naming the template and the setting, so
// no template can hang or stall the frame.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

/// The most particles one system holds, and so the most it emits at once or per second.
constexpr int kMostParticles = 100000;
/// The most tiles along either side of a texture sheet.
constexpr int kMostSheetTiles = 256;

enum class SimulationSpace { Local = 0, World = 1 };
/// Which scale reaches emission: the whole hierarchy's, the object's own, or the shape only
/// (Shape keeps particle sizes unscaled).
enum class ScalingMode { Hierarchy = 0, Local = 1, Shape = 2 };
enum class EmitShape { Sphere, Hemisphere, Cone, Box };
enum class SheetMode { WholeSheet = 0, SingleRow = 1 };

/// A small seeded generator per system, so effects replay the same way.
class ParticleRandom {
 public:
  void Seed(uint32_t seed) { state_ = seed ? seed : 0x9e3779b9u; }
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  /// Uniform in [0, 1).
  float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

 private:
  uint32_t state_ = 0x9e3779b9u;
};

struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Pick(ParticleRandom& r) const { return min == max ? min : min + (max - min) * r.Value(); }
};

struct ColorChoice {
  std::vector<Color> colors{Color{}};
  Color Pick(ParticleRandom& r) const;
};

/// A curve of keys [t, value]; linear between keys, the nearest key outside them.
struct Curve {
  std::vector<std::pair<float, float>> keys{{0.0f, 1.0f}, {1.0f, 1.0f}};
  float Evaluate(float t) const;
};

struct Gradient {
  std::vector<std::pair<float, Color>> keys{{0.0f, Color{}}, {1.0f, Color{}}};
  Color Evaluate(float t) const;
};

struct ParticleMain {
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  FloatRange startLifetime{5};
  FloatRange startSpeed{5};
  FloatRange startSize{1};
  FloatRange startRotation{0};  // degrees
  ColorChoice startColor;
  float gravityModifier = 0;  // times world gravity
  SimulationSpace simulationSpace = SimulationSpace::Local;
  ScalingMode scalingMode = ScalingMode::Local;
  int maxParticles = 1000;
  bool playOnAwake = true;
  uint32_t seed = 0;  // 0: drawn from engine::Random when the system wakes
};

struct Burst {
  float time = 0;       // seconds into the cycle
  int count = 10;
  int cycles = 1;       // how many times it fires
  float interval = 0.01f;  // seconds between its firings
};

struct ParticleEmission {
  bool enabled = true;
  float rateOverTime = 10;  // particles per second
  std::vector<Burst> bursts;
};

struct ParticleShape {
  bool enabled = true;
  EmitShape shape = EmitShape::Cone;
  float radius = 1;
  float angle = 25;  // cone half-angle in degrees
  Vec3 size{1};      // box
};

struct ColorOverLifetime {
  bool enabled = false;
  Gradient color;  // multiplies the start colour
};

struct SizeOverLifetime {
  bool enabled = false;
  Curve size;  // multiplies the start size
};

struct RotationOverLifetime {
  bool enabled = false;
  FloatRange angularVelocity{0};  // degrees per second
};

/// Flip-book frames: tiles are numbered along u, then upwards in v, from (0, 0).
struct TextureSheetAnimation {
  bool enabled = false;
  int tilesX = 1, tilesY = 1;
  SheetMode mode = SheetMode::WholeSheet;
  int rowIndex = 0;    // single-row mode
  int cycleCount = 1;  // runs through the frames this many times per life
  int startFrame = 0;

  /// tilesX * tilesY, or 0 when disabled.
  int FrameCount() const;
  /// The frame shown by a particle with this remaining and start lifetime.
  int FrameAt(float remainingLifetime, float startLifetime) const;
  /// The frame's texture rectangle (uMin, vMin, uMax, vMax).
  Vec4 FrameRect(int frame) const;
};

// Codecs with their bodies in ParticleSettings.cpp (the settings structs read
// through their StructLayout there), so this header carries no JSON code.
#define FLUME_VALUE_CODEC(T)                                    \
  template <>                                                   \
  struct FieldCodec<T> {                                        \
    static std::string Check(const Json& j);                    \
    static void Read(const Json& j, T& v, FieldContext& ctx);   \
    static void Write(const T& v, Json& out);                              \
  };
FLUME_VALUE_CODEC(ParticleMain)
FLUME_VALUE_CODEC(Burst)
FLUME_VALUE_CODEC(ParticleEmission)
FLUME_VALUE_CODEC(ParticleShape)
FLUME_VALUE_CODEC(ColorOverLifetime)
FLUME_VALUE_CODEC(SizeOverLifetime)
FLUME_VALUE_CODEC(RotationOverLifetime)
FLUME_VALUE_CODEC(TextureSheetAnimation)
FLUME_VALUE_CODEC(FloatRange)
FLUME_VALUE_CODEC(ColorChoice)
FLUME_VALUE_CODEC(Curve)
FLUME_VALUE_CODEC(Gradient)
FLUME_VALUE_CODEC(SimulationSpace)
FLUME_VALUE_CODEC(ScalingMode)
FLUME_VALUE_CODEC(EmitShape)
FLUME_VALUE_CODEC(SheetMode)
#undef FLUME_VALUE_CODEC

}  // namespace engine
