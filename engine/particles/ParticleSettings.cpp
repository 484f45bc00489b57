/*
 * Turns particle modules from JSON into settings structs and back, and evaluates those settings
 * over a particle's life. Each value type has a Check that returns an empty string or a complaint,
 * a Read that relies on Check having passed, and a Write. Module structs map keys to members
 * through StructLayout tables, and four of them then pass their numbers through Clamps. Curves and
 * gradients are sorted as they are read, and evaluation depends on that order. Name tables and
 * layouts are function-local statics, built on first use and shared afterwards.
 */
#include "engine/particles/ParticleSettings.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/platform/Json.h"
#include "engine/scene/StructCodec.h"

namespace engine {

namespace {
bool IsFiniteNumber(const Json& j) { return IsFloatNumber(j); }

// Turns the codec's complaint string into a yes or no, in the plain function form that CheckKeys
// and std::all_of take.
bool IsColor(const Json& j) { return FieldCodec<Color>::Check(j).empty(); }

// Expects a value that passed IsColor. The context is local, so whatever the colour codec records
// in it ends here.
Color ReadColor(const Json& j) {
  Color c;
  FieldContext ctx;
  FieldCodec<Color>::Read(j, c, ctx);
  return c;
}

Color Lerp(const Color& a, const Color& b, float u) {
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
}

// Keys [t, value] in any order; sorted on reading so evaluation can search.
template <class V>
std::string CheckKeys(const Json& j, bool (*isValue)(const Json&), const char* what) {
  // An empty list is refused, so a curve or gradient that was read has at least one key. Neither
  // the order nor the range of the times is checked; SortKeys settles the order.
  const std::string expected = std::string("expected a list of [time, ") + what + "] keys";
  if (!j.is_array() || j.empty()) return expected;
  for (const auto& k : j)
    if (!k.is_array() || k.size() != 2 || !IsFiniteNumber(k[0]) || !isValue(k[1])) return expected;
  return "";
}

// Finds the first key later than t and blends from the one before it. With keys [0, 1] and [1,
// 0.3], t = 0.5 gives u = 0.5 and the value 0.65. The keys must be sorted by time, or the search
// stops at the wrong pair.
template <class V>
V EvaluateKeys(const std::vector<std::pair<float, V>>& keys, float t, V (*lerp)(const V&, const V&, float)) {
  if (keys.empty()) return V{};
  if (t <= keys.front().first) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  // The strict comparison passes over keys at exactly t, so when two inner keys share a time the
  // later one takes effect from that time on, which makes a hard step.
  for (size_t i = 1; i < keys.size(); ++i)
    if (t < keys[i].first) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      const float span = b.first - a.first;
      return lerp(a.second, b.second, span > 0 ? (t - a.first) / span : 1.0f);
    }
  // With sorted keys only a NaN t gets here, since it fails all the comparisons above.
  return keys.back().second;
}

float LerpFloat(const float& a, const float& b, float u) { return a + (b - a) * u; }

template <class V>
void SortKeys(std::vector<std::pair<float, V>>& keys) {
  // Stable, so keys with equal times keep their written order; EvaluateKeys needs that to step
  // from the first to the second.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

template <class E>
using Names = typename NamedEnumCodec<E>::Table;

const Names<SimulationSpace>& SpaceNames() {
  static const Names<SimulationSpace> n = {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}};
  return n;
}
const Names<ScalingMode>& ScalingNames() {
  static const Names<ScalingMode> n = {
      {"Hierarchy", ScalingMode::Hierarchy}, {"Local", ScalingMode::Local}, {"Shape", ScalingMode::Shape}};
  return n;
}
const Names<EmitShape>& ShapeNames() {
  static const Names<EmitShape> n = {{"Sphere", EmitShape::Sphere},
                                     {"Hemisphere", EmitShape::Hemisphere},
                                     {"Cone", EmitShape::Cone},
                                     {"Box", EmitShape::Box}};
  return n;
}
const Names<SheetMode>& SheetNames() {
  static const Names<SheetMode> n = {{"WholeSheet", SheetMode::WholeSheet}, {"SingleRow", SheetMode::SingleRow}};
  return n;
}
}  // namespace

// --- values ---

Color ColorChoice::Pick(ParticleRandom& r) const {
  // An empty list gives the default colour. Neither this case nor a single colour draws from the
  // generator, so going from one colour to two shifts the random numbers that later picks on the
  // same generator receive.
  if (colors.empty()) return Color{};
  if (colors.size() == 1) return colors.front();
  // Scales the draw to an index: 0.5 with three colours gives 1.5, so index 1. The min bounds the
  // index to the list even if the float product rounds up.
  const size_t i = std::min(colors.size() - 1, static_cast<size_t>(r.Value() * colors.size()));
  return colors[i];
}

float Curve::Evaluate(float t) const { return EvaluateKeys<float>(keys, t, &LerpFloat); }
Color Gradient::Evaluate(float t) const { return EvaluateKeys<Color>(keys, t, &Lerp); }

int TextureSheetAnimation::FrameCount() const { return enabled ? std::max(1, tilesX) * std::max(1, tilesY) : 0; }

// Maps age to a tile number. On a 4 by 2 sheet with one cycle, 0.5 s left of 2 s is progress 0.75:
// WholeSheet gives frame 6 of 8, while SingleRow with rowIndex 1 gives column 3 plus 4, frame 7.
// Tile counts are raised to at least 1 here as well, because the fields are public and can be set
// without the codec's clamps.
int TextureSheetAnimation::FrameAt(float remainingLifetime, float startLifetime) const {
  const int tx = std::max(1, tilesX);
  const int count = tx * std::max(1, tilesY);
  // A lifetime of zero or less counts as just born, which avoids the division.
  float progress = startLifetime > 0 ? 1 - remainingLifetime / startLifetime : 0.0f;
  progress *= static_cast<float>(cycleCount);
  // Keeps only the part within the current cycle: two cycles at progress 0.75 make 1.5, which
  // becomes 0.5. A cycleCount of 0 holds progress at 0, so the frame stays put.
  progress -= std::floor(progress);
  int frame = 0;
  if (mode == SheetMode::WholeSheet) {
    frame = static_cast<int>(std::floor(progress * count));
  } else if (mode == SheetMode::SingleRow) {
    frame = static_cast<int>(std::floor(progress * tx)) + rowIndex * tx;
  }
  frame = (frame + startFrame) % count;
  // The remainder takes the sign of the dividend in C++, so a negative startFrame or rowIndex set
  // in code is brought back into 0..count - 1 here.
  return frame < 0 ? frame + count : frame;
}

// Expects a frame in the range FrameAt returns. On a 4 by 2 sheet, frame 6 is column 2, row 1,
// giving (0.5, 0.5, 0.75, 1).
Vec4 TextureSheetAnimation::FrameRect(int frame) const {
  const int tx = std::max(1, tilesX);
  const float w = 1.0f / tx, h = 1.0f / std::max(1, tilesY);
  const float u = static_cast<float>(frame % tx) * w;
  const float v = static_cast<float>(frame / tx) * h;
  return {u, v, u + w, v + h};
}

// --- codecs ---

std::string FieldCodec<FloatRange>::Check(const Json& j) {
  // The order of the two numbers is not checked. Pick interpolates from one to the other, so [3,
  // 1] still yields values between 1 and 3.
  if (IsFiniteNumber(j)) return "";
  if (j.is_array() && j.size() == 2 && IsFiniteNumber(j[0]) && IsFiniteNumber(j[1])) return "";
  return "expected a number or [min, max]";
}
void FieldCodec<FloatRange>::Read(const Json& j, FloatRange& v, FieldContext&) {
  v = j.is_number() ? FloatRange(j.get<float>()) : FloatRange(j[0].get<float>(), j[1].get<float>());
}
void FieldCodec<FloatRange>::Write(const FloatRange& v, Json& out) {
  // Equal ends collapse to one number, so a range read from [2, 2] is written as 2.
  out = v.min == v.max ? Json(v.min) : Json::array({v.min, v.max});
}

std::string FieldCodec<ColorChoice>::Check(const Json& j) {
  // The single colour is tried first because a colour may itself be an array: [1, 0, 0, 1] is one
  // colour, not a list of four. Read must test in the same order.
  if (IsColor(j)) return "";
  if (j.is_array() && !j.empty() && std::all_of(j.begin(), j.end(), IsColor)) return "";
  return "expected a colour ([r, g, b, a] or \"#rrggbb\") or a list of colours";
}
void FieldCodec<ColorChoice>::Read(const Json& j, ColorChoice& v, FieldContext&) {
  // A fresh ColorChoice already holds one default colour, which would otherwise stay in the pick
  // beside those from the template.
  v.colors.clear();
  if (IsColor(j)) {
    v.colors.push_back(ReadColor(j));
  } else {
    for (const auto& c : j) v.colors.push_back(ReadColor(c));
  }
}
void FieldCodec<ColorChoice>::Write(const ColorChoice& v, Json& out) {
  out = Json::array();
  for (const auto& c : v.colors) FieldCodec<Color>::Write(c, out.emplace_back());
}

std::string FieldCodec<Curve>::Check(const Json& j) { return CheckKeys<float>(j, &IsFiniteNumber, "number"); }
void FieldCodec<Curve>::Read(const Json& j, Curve& v, FieldContext&) {
  // Drops the two default keys, which would otherwise mix with the ones being read.
  v.keys.clear();
  for (const auto& k : j) v.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
  SortKeys(v.keys);
}
void FieldCodec<Curve>::Write(const Curve& v, Json& out) {
  out = Json::array();
  for (const auto& [t, x] : v.keys) out.push_back(Json::array({t, x}));
}

std::string FieldCodec<Gradient>::Check(const Json& j) { return CheckKeys<Color>(j, &IsColor, "colour"); }
void FieldCodec<Gradient>::Read(const Json& j, Gradient& v, FieldContext&) {
  v.keys.clear();
  for (const auto& k : j) v.keys.emplace_back(k[0].get<float>(), ReadColor(k[1]));
  SortKeys(v.keys);
}
void FieldCodec<Gradient>::Write(const Gradient& v, Json& out) {
  out = Json::array();
  for (const auto& [t, c] : v.keys) {
    Json colour;
    FieldCodec<Color>::Write(c, colour);
    out.push_back(Json::array({t, std::move(colour)}));
  }
}

// Gives an enum its three codec functions by passing its name table to NamedEnumCodec. A new enum
// value has to be added to that table to have a name in templates.
#define FLUME_ENUM_CODEC(E, names)                                                                  \
  std::string FieldCodec<E>::Check(const Json& j) { return NamedEnumCodec<E>::Check(j, names()); } \
  void FieldCodec<E>::Read(const Json& j, E& v, FieldContext&) { NamedEnumCodec<E>::Read(j, v, names()); } \
  void FieldCodec<E>::Write(const E& v, Json& out) { NamedEnumCodec<E>::Write(v, out, names()); }
FLUME_ENUM_CODEC(SimulationSpace, SpaceNames)
FLUME_ENUM_CODEC(ScalingMode, ScalingNames)
FLUME_ENUM_CODEC(EmitShape, ShapeNames)
FLUME_ENUM_CODEC(SheetMode, SheetNames)
#undef FLUME_ENUM_CODEC

// --- module layouts ---

template <>
const StructCodec<ParticleMain>& StructLayout<ParticleMain>() {
  using M = ParticleMain;
  // The strings are the keys that templates use, so renaming one breaks templates that already
  // contain it.
  static const auto layout = StructCodec<M>()
                                 .Add("duration", &M::duration)
                                 .Add("looping", &M::looping)
                                 .Add("startLifetime", &M::startLifetime)
                                 .Add("startSpeed", &M::startSpeed)
                                 .Add("startSize", &M::startSize)
                                 .Add("startRotation", &M::startRotation)
                                 .Add("startColor", &M::startColor)
                                 .Add("gravityModifier", &M::gravityModifier)
                                 .Add("simulationSpace", &M::simulationSpace)
                                 .Add("scalingMode", &M::scalingMode)
                                 .Add("maxParticles", &M::maxParticles)
                                 .Add("playOnAwake", &M::playOnAwake)
                                 .Add("seed", &M::seed);
  return layout;
}

template <>
const StructCodec<Burst>& StructLayout<Burst>() {
  static const auto layout = StructCodec<Burst>()
                                 .Add("time", &Burst::time)
                                 .Add("count", &Burst::count)
                                 .Add("cycles", &Burst::cycles)
                                 .Add("interval", &Burst::interval);
  return layout;
}

template <>
const StructCodec<ParticleEmission>& StructLayout<ParticleEmission>() {
  static const auto layout = StructCodec<ParticleEmission>()
                                 .Add("enabled", &ParticleEmission::enabled)
                                 .Add("rateOverTime", &ParticleEmission::rateOverTime)
                                 .Add("bursts", &ParticleEmission::bursts);
  return layout;
}

template <>
const StructCodec<ParticleShape>& StructLayout<ParticleShape>() {
  static const auto layout = StructCodec<ParticleShape>()
                                 .Add("enabled", &ParticleShape::enabled)
                                 .Add("shape", &ParticleShape::shape)
                                 .Add("radius", &ParticleShape::radius)
                                 .Add("angle", &ParticleShape::angle)
                                 .Add("size", &ParticleShape::size);
  return layout;
}

template <>
const StructCodec<ColorOverLifetime>& StructLayout<ColorOverLifetime>() {
  static const auto layout = StructCodec<ColorOverLifetime>()
                                 .Add("enabled", &ColorOverLifetime::enabled)
                                 .Add("color", &ColorOverLifetime::color);
  return layout;
}

template <>
const StructCodec<SizeOverLifetime>& StructLayout<SizeOverLifetime>() {
  static const auto layout = StructCodec<SizeOverLifetime>()
                                 .Add("enabled", &SizeOverLifetime::enabled)
                                 .Add("size", &SizeOverLifetime::size);
  return layout;
}

template <>
const StructCodec<RotationOverLifetime>& StructLayout<RotationOverLifetime>() {
  static const auto layout = StructCodec<RotationOverLifetime>()
                                 .Add("enabled", &RotationOverLifetime::enabled)
                                 .Add("angularVelocity", &RotationOverLifetime::angularVelocity);
  return layout;
}

template <>
const StructCodec<TextureSheetAnimation>& StructLayout<TextureSheetAnimation>() {
  using T = TextureSheetAnimation;
  static const auto layout = StructCodec<T>()
                                 .Add("enabled", &T::enabled)
                                 .Add("tilesX", &T::tilesX)
                                 .Add("tilesY", &T::tilesY)
                                 .Add("mode", &T::mode)
                                 .Add("rowIndex", &T::rowIndex)
                                 .Add("cycleCount", &T::cycleCount)
                                 .Add("startFrame", &T::startFrame);
  return layout;
}

// --- clamps ---

namespace {
// Brings each named number into its range and reports all that moved in one warning.
class Clamps {
 public:
  explicit Clamps(FieldContext& ctx) : ctx_(ctx) {}
  // Reports when the object goes out of scope, which in the Read functions below is after the last
  // Apply. The context must therefore outlive this object.
  ~Clamps() {
    if (!moved_.empty()) ctx_.Warn("beyond what a particle system can hold, clamped " + moved_);
  }
  // All three values share one type T, so the bounds must match the field exactly: 0.0f for a
  // float, 0 for an int. It expects lo <= hi.
  template <class T>
  void Apply(const char* name, T& v, T lo, T hi) {
    if (v >= lo && v <= hi) return;  // NaN fails both tests and lands on `lo`
    const T to = v > hi ? hi : lo;
    std::ostringstream note;
    // Composed before v is overwritten, so the warning shows the old value, as in "tilesX 500 to
    // 256, rowIndex 9 to 1".
    note << (moved_.empty() ? "" : ", ") << name << " " << v << " to " << to;
    moved_ += note.str();
    v = to;
  }

 private:
  FieldContext& ctx_;
  std::string moved_;
};

constexpr float kMostSeconds = 1e6f;
// The particle limit as a float, so that Apply can deduce one type for rateOverTime and its
// bounds.
constexpr float kMostRate = static_cast<float>(kMostParticles);
}  // namespace

void FieldCodec<ParticleMain>::Read(const Json& j, ParticleMain& v, FieldContext& ctx) {
  StructLayout<ParticleMain>().Read(j, v, ctx);
  Clamps c(ctx);
  // The lower bound keeps the cycle length above zero. For maxParticles, 0 is accepted.
  c.Apply("duration", v.duration, 0.001f, kMostSeconds);
  c.Apply("maxParticles", v.maxParticles, 0, kMostParticles);
}

void FieldCodec<Burst>::Read(const Json& j, Burst& v, FieldContext& ctx) {
  StructLayout<Burst>().Read(j, v, ctx);
  Clamps c(ctx);
  c.Apply("burst time", v.time, 0.0f, kMostSeconds);
  c.Apply("burst count", v.count, 0, kMostParticles);
  // At least one firing, so a written 0 becomes 1; a burst is silenced with a count of 0 instead.
  c.Apply("burst cycles", v.cycles, 1, kMostParticles);
  c.Apply("burst interval", v.interval, 0.0f, kMostSeconds);
}

void FieldCodec<ParticleEmission>::Read(const Json& j, ParticleEmission& v, FieldContext& ctx) {
  StructLayout<ParticleEmission>().Read(j, v, ctx);
  Clamps c(ctx);
  c.Apply("rateOverTime", v.rateOverTime, 0.0f, kMostRate);
}

void FieldCodec<TextureSheetAnimation>::Read(const Json& j, TextureSheetAnimation& v, FieldContext& ctx) {
  StructLayout<TextureSheetAnimation>().Read(j, v, ctx);
  Clamps c(ctx);
  // The tile counts must be clamped first, because the bounds for rowIndex and startFrame are
  // computed from them. With tilesY still at 0, the upper bound for rowIndex would be -1, below
  // its lower bound.
  c.Apply("tilesX", v.tilesX, 1, kMostSheetTiles);
  c.Apply("tilesY", v.tilesY, 1, kMostSheetTiles);
  c.Apply("rowIndex", v.rowIndex, 0, v.tilesY - 1);
  c.Apply("cycleCount", v.cycleCount, 0, kMostParticles);
  // At most 256 * 256 - 1 = 65535, so the product fits an int. On a 4 by 2 sheet a startFrame of 9
  // becomes 7.
  c.Apply("startFrame", v.startFrame, 0, v.tilesX * v.tilesY - 1);
}

// These four modules have no Clamps step in this file. Giving one a range means moving it to the
// clamped list below and writing its Read by hand.
FLUME_STRUCT_CODEC_BODIES(ParticleShape)
FLUME_STRUCT_CODEC_BODIES(ColorOverLifetime)
FLUME_STRUCT_CODEC_BODIES(SizeOverLifetime)
FLUME_STRUCT_CODEC_BODIES(RotationOverLifetime)

// The clamped modules read through their own Read above.
#define FLUME_CLAMPED_CODEC_BODIES(S)                                                          \
  std::string FieldCodec<S>::Check(const Json& j) { return StructFieldCodec<S>::Check(j); } \
  void FieldCodec<S>::Write(const S& v, Json& out) { StructFieldCodec<S>::Write(v, out); }
FLUME_CLAMPED_CODEC_BODIES(ParticleMain)
FLUME_CLAMPED_CODEC_BODIES(Burst)
FLUME_CLAMPED_CODEC_BODIES(ParticleEmission)
FLUME_CLAMPED_CODEC_BODIES(TextureSheetAnimation)
#undef FLUME_CLAMPED_CODEC_BODIES

}  // namespace engine
