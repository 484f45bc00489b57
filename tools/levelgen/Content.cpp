#include "tools/levelgen/Content.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "engine/platform/Random.h"
#include "tools/common/JsonText.h"
#include "tools/levelgen/Obj.h"
#include "tools/levelgen/Rules.h"
#include "tools/levelgen/Scenery.h"
#include "tools/levelgen/Throw.h"

namespace levelgen {

namespace {

std::string Dump(const Json& j) { return content::JsonText(j); }

std::string Hex(float r, float g, float b) {
  char s[8];
  auto c = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  std::snprintf(s, sizeof s, "#%02x%02x%02x", c(r), c(g), c(b));
  return s;
}

// Saturated, bright colours around the wheel: the water-park palette.
std::string Hue(float h, float s = 0.75f, float v = 0.95f) {
  const float c = v * s, x = c * (1 - std::abs(std::fmod(h * 6, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  const int k = static_cast<int>(h * 6) % 6;
  if (k == 0) r = c, g = x;
  else if (k == 1) r = x, g = c;
  else if (k == 2) g = c, b = x;
  else if (k == 3) g = x, b = c;
  else if (k == 4) r = x, b = c;
  else r = c, b = x;
  return Hex(r + m, g + m, b + m);
}

Json Material(const std::string& shader, const std::string& color, int queue = 0) {
  Json m = {{"shader", shader}, {"color", color}};
  if (queue) m["queue"] = queue;
  return m;
}

Json Box(double x, double y, double z) { return {{"shape", "box"}, {"size", V3(x, y, z)}}; }
Json Comp(const char* type) { return Json{{"type", type}}; }

// ---- racers ----

struct SkinLook {
  std::string body, head, ring, hat;
};

Obj Figure(const SkinLook& look, bool crown) {
  Obj figure("Figure");
  figure.Child(Obj("Torso").Pos(0, 0.32, 0).Mesh({{"shape", "capsule"}, {"radius", 0.2}, {"height", 0.62}}, look.body))
      .Child(Obj("Head").Pos(0, 0.78, 0).Mesh({{"shape", "sphere"}, {"radius", 0.17}, {"segments", 16}}, look.head))
      // Arms thrown up and out: the ride's joy, and a silhouette that reads as a person from behind.
      .Child(Obj("ArmL").Pos(-0.27, 0.6, 0).Rot(0, 0, 38).Mesh({{"shape", "capsule"}, {"radius", 0.065}, {"height", 0.44}, {"segments", 8}}, look.head))
      .Child(Obj("ArmR").Pos(0.27, 0.6, 0).Rot(0, 0, -38).Mesh({{"shape", "capsule"}, {"radius", 0.065}, {"height", 0.44}, {"segments", 8}}, look.head))
      .Child(Obj("Hat").Pos(0, 0.95, 0).Mesh(crown ? Json{{"shape", "torus"}, {"radius", 0.11}, {"tube", 0.04}, {"segments", 16}}
                                                   : Json{{"shape", "cylinder"}, {"radius", 0.12}, {"height", 0.12}, {"segments", 16}},
                                             look.hat));
  return figure;
}

Json Key(double t, Json v) { return Json::array({R(t), std::move(v)}); }

// "Win": bounce and spin on the pad. "LastJump": tuck and lean into the final throw.
Json SkinAnimator() {
  Json win = {{"name", "Win"}, {"loop", true}, {"duration", 0.9},
              {"tracks", Json::array({
                  {{"path", "Figure"}, {"property", "position"},
                   {"keys", Json::array({Key(0, V3(0, 0, 0)), Key(0.45, V3(0, 0.45, 0)), Key(0.9, V3(0, 0, 0))})}},
                  {{"path", "Figure"}, {"property", "rotation"},
                   {"keys", Json::array({Key(0, V3(0, 0, 0)), Key(0.9, V3(0, 360, 0))})}},
              })}};
  Json jump = {{"name", "LastJump"}, {"loop", false}, {"duration", 0.35},
               {"tracks", Json::array({
                   {{"path", "Figure"}, {"property", "rotation"},
                    {"keys", Json::array({Key(0, V3(0, 0, 0)), Key(0.35, V3(-25, 0, 0))})}},
                   {{"path", "Figure"}, {"property", "scale"},
                    {"keys", Json::array({Key(0, 1.0), Key(0.35, 0.85)})}},
               })}};
  return {{"type", "Animator"}, {"states", Json::array({win, jump})}};
}

// White water thrown up behind the float while it rides; its own seed, so the
// race's random numbers stay as they were.
Obj Spray() {
  Json main = {{"duration", 1}, {"looping", true}, {"startLifetime", Json::array({0.25, 0.45})},
               {"startSpeed", Json::array({1.2, 2.4})}, {"startSize", Json::array({0.12, 0.26})},
               {"startColor", Json::array({"#ffffffd0", "#d8f4ffc0"})}, {"gravityModifier", 0.6},
               {"simulationSpace", "World"}, {"maxParticles", 16}, {"seed", 4242}};
  return Obj("Spray").Pos(0, 0.1, -0.38).Rot(-150, 0, 0)
      .Comp({{"type", "ParticleSystem"}, {"main", main}, {"emission", {{"rateOverTime", 26}}},
             {"shape", {{"shape", "Cone"}, {"radius", 0.22}, {"angle", 35}}},
             {"colorOverLifetime", {{"enabled", true}, {"color", Json::array({Json::array({0, "#ffffffff"}), Json::array({1, "#ffffff00"})})}}},
             {"sizeOverLifetime", {{"enabled", true}, {"size", Json::array({Json::array({0, 0.6}), Json::array({1, 1.4})})}}}});
}

Obj Skin(const std::string& name, const SkinLook& look, bool crown) {
  Obj skin(name);
  skin.Comp(SkinAnimator())
      .Child(Figure(look, crown))
      // The float casts the racer's blob shadow: as wide as the float, so it shows round it.
      .Child(Obj("Float").Pos(0, 0.12, 0).Mesh({{"shape", "torus"}, {"radius", 0.34}, {"tube", 0.12}, {"segments", 20}}, look.ring, false, true))
      .Child(Spray());
  return skin;
}

const std::array<SkinLook, kBotSkins> kBotLooks = {{
    {"Materials/Racers/BotRed", "Materials/Racers/Skin", "Materials/Racers/RingWhite", "Materials/Racers/BotRed"},
    {"Materials/Racers/BotGreen", "Materials/Racers/Skin", "Materials/Racers/RingOrange", "Materials/Racers/BotGreen"},
    {"Materials/Racers/BotPurple", "Materials/Racers/SkinDark", "Materials/Racers/RingWhite", "Materials/Racers/BotPurple"},
    {"Materials/Racers/BotTeal", "Materials/Racers/SkinDark", "Materials/Racers/RingOrange", "Materials/Racers/BotTeal"},
}};
const SkinLook kPlayerLook = {"Materials/Racers/Player", "Materials/Racers/Skin", "Materials/Racers/RingPlayer",
                              "Materials/Racers/Crown"};

Obj Label(const std::string& id, const std::string& text) {
  return Obj("Label").Id(id)
      .Comp({{"type", "Canvas"}, {"worldSpace", true}, {"worldUnit", 0.006}})
      .Comp({{"type", "RectTransform"}, {"sizeDelta", Json::array({160, 64})}})
      .Comp({{"type", "Text"}, {"text", text}, {"fontSize", 52}, {"alignment", "center"}, {"color", "#ffffff"},
             {"outlineColor", "#1d2a5a"}, {"outlineWidth", 4}, {"raycastTarget", false}});
}

Json RacerBody(const char* type) {
  (void)type;
  return {{"type", "RigidBody"}, {"mass", 1}, {"drag", 0.1}, {"constraints", 112}, {"continuous", true}};
}
Json RacerCollider() { return {{"type", "SphereCollider"}, {"radius", 0.4}, {"friction", 0.1}}; }

Obj Player(double x, double y, double z) {
  Obj root("Player");
  root.Pos(x, y, z)
      .Child(Obj("Body").Id("playerBody").Tag("Player").Layer("Racer")
                 .Comp(RacerCollider())
                 .Comp(RacerBody("player"))
                 .Comp({{"type", "PlayerMovement"}, {"speed", 9}, {"minSpeed", 8}, {"maxSpeed", 13.5}, {"diveSpeed", 0.25},
                        {"layer", Json::array({"Ground"})}, {"anim", Ref("playerSkin")}, {"followed", Ref("playerSkin")},
                        {"followPosition", Ref("playerLabel")}, {"position", Ref("playerLabel")}}))
      .Child(Skin("Skin", kPlayerLook, true).Id("playerSkin"))
      .Child(Label("playerLabel", "8TH"));
  return root;
}

Obj Bot(int k, double x, double y, double z, double speed) {
  const std::string n = std::to_string(k);
  Json skins = Json::array();
  for (int s = 1; s <= kBotSkins; ++s) skins.push_back("Prefabs/Racers/Skin" + std::to_string(s));
  Obj root("Bot" + n);
  root.Pos(x, y, z)
      .Child(Obj("Body").Tag("Enemy").Layer("Racer")
                 .Comp(RacerCollider())
                 .Comp(RacerBody("bot"))
                 .Comp({{"type", "EnemyMovement"}, {"speed", R(speed)}, {"positionChecker", Ref("checker" + n)},
                        {"skins", skins}, {"skin", Ref("placeholder" + n)}, {"followPosition", Ref("label" + n)},
                        {"position", Ref("label" + n)}, {"layer", Json::array({"Ground"})}}))
      .Child(Obj("Checker").Id("checker" + n).Tag("PositionChecker").Layer("Checker")
                 .Comp({{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V3(3.4, 3, 0.3)}}))
      .Child(Obj("Skin").Id("placeholder" + n))
      .Child(Label("label" + n, ""));
  return root;
}

// ---- the track ----

constexpr double kSegment = 10;
constexpr double kTroughWidth = 3.2;

// The floor's height at every segment boundary (kSegment apart), straight in
// between: a gentle fall with steeper drops between the ramps. It stays below
// 6 m everywhere, so only a ramp's throw counts as flying.
struct Track {
  std::vector<double> floor;
  double FloorY(double z) const {
    const double f = std::clamp(z / kSegment, 0.0, static_cast<double>(floor.size() - 1));
    const size_t i = std::min(static_cast<size_t>(f), floor.size() - 2);
    return floor[i] + (floor[i + 1] - floor[i]) * (f - static_cast<double>(i));
  }
  double SlideLength() const { return kSegment * static_cast<double>(floor.size() - 1); }
};

Json Trough(double length, double drop, int rows) {
  return {{"shape", "trough"}, {"length", R(length)}, {"startHeight", 0}, {"endHeight", R(-drop)},
          {"width", kTroughWidth}, {"depth", 0.9}, {"lip", 0.35}, {"segments", rows}};
}

// The water that runs down the trough: a strip just above the floor of the U,
// as wide as the channel is at that height, falling with the segment.
constexpr double kWaterDepth = 0.14;
Obj Stream(double drop) {
  const double half = kTroughWidth / 2, depth = 0.9;
  const double halfWidth = half * std::sqrt(1 - std::pow(1 - kWaterDepth / depth, 2));
  const double pitch = std::atan2(drop, kSegment) * 180 / 3.14159265358979;
  // One length for every segment (the slope adds millimetres), so all the strips
  // share a mesh and draw together.
  const double length = kSegment + 0.02;
  return Obj("Stream").Pos(0, kWaterDepth - drop / 2, kSegment / 2).Rot(pitch, 0, 0)
      .Mesh({{"shape", "plane"}, {"size", Json::array({R(2 * halfWidth + 0.1), R(length)})}}, "Materials/Track/Stream");
}

Obj SlideSegment(int i, const Track& t, const std::string& material) {
  const double z0 = i * kSegment;
  const double drop = t.FloorY(z0) - t.FloorY(z0 + kSegment);
  const std::string n = std::to_string(i);
  Obj seg("Segment" + n);
  seg.Pos(0, t.FloorY(z0), z0).Tag("Ground").Layer("Ground")
      .Mesh(Trough(kSegment, drop, 4), material)
      .Comp({{"type", "Slide"}, {"offset", Json::array({Ref("pillarL" + n), Ref("pillarR" + n)})},
             {"slides", Json::array({Ref("rails" + n), Ref("arch" + n)})}});
  seg.Child(Stream(drop));
  const double lipY = 0.9 + 0.06;
  seg.Child(Obj("Rails").Id("rails" + n)
                .Child(Obj("RailL").Pos(-kTroughWidth / 2 - 0.18, lipY - drop / 2, kSegment / 2).Mesh(Box(0.12, 0.12, kSegment), "Materials/Track/Rail"))
                .Child(Obj("RailR").Pos(kTroughWidth / 2 + 0.18, lipY - drop / 2, kSegment / 2).Mesh(Box(0.12, 0.12, kSegment), "Materials/Track/Rail")));
  seg.Child(Obj("Arch").Id("arch" + n).Pos(0, 0.6 - drop / 2, kSegment / 2).Rot(90, 0, 0)
                .Mesh({{"shape", "torus"}, {"radius", 1.95}, {"tube", 0.08}, {"segments", 24}}, "Materials/Track/Arch"));
  const double pillarH = std::max(0.5, t.FloorY(z0 + 5));
  for (const char* side : {"L", "R"}) {
    const double x = side[0] == 'L' ? -1.1 : 1.1;
    seg.Child(Obj(std::string("Pillar") + side).Id(std::string("pillar") + side + n)
                  .Pos(x, -drop / 2 - pillarH / 2 - 0.2, kSegment / 2)
                  .Mesh({{"shape", "cylinder"}, {"radius", 0.16}, {"height", R(pillarH)}, {"segments", 10}}, "Materials/Track/Pillar"));
  }
  return seg;
}

// One continuous collider under all the visible segments, so racers never catch a
// seam; its profile has a key wherever the floor changes slope.
Obj SlideCollider(const Track& t) {
  const double len = t.SlideLength();
  Json profile = Json::array();
  const size_t last = t.floor.size() - 1;
  for (size_t i = 0; i <= last; ++i) {
    const bool bend = i == 0 || i == last ||
                      std::abs((t.floor[i + 1] - t.floor[i]) - (t.floor[i] - t.floor[i - 1])) > 1e-6;
    if (bend) profile.push_back(Json::array({R(kSegment * static_cast<double>(i) / len), R(t.floor[i] - t.floor[0])}));
  }
  Json mesh = Trough(len, 0, static_cast<int>(len / 2));
  mesh["profile"] = profile;
  return Obj("SlideCollider").Pos(0, t.floor[0], 0).Tag("Ground").Layer("Ground")
      .Comp({{"type", "MeshFilter"}, {"mesh", mesh}})
      .Comp({{"type", "MeshCollider"}, {"friction", 0.05}});
}

// Every ramp tops out at the same height whatever the floor under it, so each
// throws a racer at speed above 6 m: a throw always counts as flying.
constexpr double kRampTop = 5.6, kRampSlope = 0.42;

struct RampPlan {
  double z, length, height;
  double Lip() const { return z + length; }
};

RampPlan PlanRamp(double z, const Track& t) {
  const double height = kRampTop - t.FloorY(z);
  return {z, height / kRampSlope, height};
}

// A rounded bar along the top edge of a ramp, drawn only: the ramp's own collider ends at the edge.
Obj RampLip(double width, double length, double height) {
  return Obj("Lip").Pos(0, height - 0.06, length - 0.05).Rot(0, 0, 90)
      .Mesh({{"shape", "cylinder"}, {"radius", 0.09}, {"height", R(width + 0.1)}, {"segments", 10}}, "Materials/Track/RampLip");
}

Obj Ramp(int k, const RampPlan& r, const Track& t) {
  return Obj("Ramp" + std::to_string(k)).Pos(0, t.FloorY(r.z) - 0.02, r.z).Tag("Ground").Layer("Ground")
      .Mesh({{"shape", "ramp"}, {"width", 2.6}, {"length", R(r.length)}, {"height", R(r.height)}}, "Materials/Track/Ramp", true, false)
      .Child(RampLip(2.6, r.length, r.height));
}

Obj SpeedVolume(const std::string& name, const std::string& tag, double z0, double z1, const Track& t) {
  const double z = (z0 + z1) / 2;
  return Obj(name).Tag(tag).Layer("Checker").Pos(0, t.FloorY(z) + 0.65, z)
      .Comp({{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V3(kTroughWidth + 0.6, 0.6, z1 - z0)}});
}

// Behind each ramp the landing decides the speed: a racer that dives at once
// comes down short and loses its speed, one that rides the throw and dives on
// the way down lands in the boost, one that never dives overshoots and loses it.
struct LandingZones {
  double earlyEnd, boostEnd, overshootEnd;  // metres past the lip
};
constexpr LandingZones kLanding = {11, 16.5, 26};

// The boost painted on the water, so a player can see where to come down.
Obj BoostMark(const std::string& name, double z0, double z1, const Track& t) {
  const double z = (z0 + z1) / 2;
  return Obj(name).Pos(0, t.FloorY(z) + kWaterDepth + 0.02, z)
      .Mesh({{"shape", "plane"}, {"size", Json::array({1.5, R(z1 - z0 - 0.4)})}}, "Materials/Track/Boost");
}

void AddRampWithLanding(Obj& track, int k, const RampPlan& r, const Track& t) {
  const std::string n = std::to_string(k);
  const double lip = r.Lip();
  track.Child(Ramp(k, r, t));
  track.Child(SpeedVolume("Short" + n, "InclineSpeed", lip + 1.5, lip + kLanding.earlyEnd, t));
  track.Child(SpeedVolume("Boost" + n, "IncreaseSpeed", lip + kLanding.earlyEnd, lip + kLanding.boostEnd, t));
  track.Child(BoostMark("BoostMark" + n, lip + kLanding.earlyEnd, lip + kLanding.boostEnd, t));
  track.Child(SpeedVolume("Overshoot" + n, "InclineSpeed", lip + kLanding.boostEnd, lip + kLanding.overshootEnd, t));
}

// The slowest and fastest a racer can leave the final ramp (the player's speed bounds).
constexpr double kThrowMin = 8, kThrowMax = 13.5;
constexpr int kMultipliers[] = {1, 2, 3, 4, 5, 6, 8, 10};
constexpr int kPads = static_cast<int>(std::size(kMultipliers));

// Where pad `r` begins, in metres past the lip: the pads share the speed range
// equally, so every multiplier is one speed band of the final throw.
double PadStart(int r, double lipY) {
  return r == 0 ? -1.5 : ThrowDistance(kThrowMin + (kThrowMax - kThrowMin) * r / kPads, lipY);
}

// "×N" laid flat on a pad, built of bars like a scoreboard's figures: white on a
// dark edge, reading from the chase camera behind and above. It lies in the
// pad's own top and inside the pad (`length` along the throw, kMarkWidth across),
// so two marks sit side by side on one plane and never cover each other in any view.
constexpr double kMarkWidth = 3.0, kMarkX = -3.1;  // beyond the lanes, on the far side from the finish camera

// Which of the seven bars each figure lights: top, top right, bottom right,
// bottom, bottom left, top left, middle.
constexpr const char* kFigureBars[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};

void MarkBar(Obj& mark, double x, double z, double w, double d, double yaw) {
  constexpr double edge = 0.05;  // the dark border round each bar
  mark.Child(Obj("Edge").Pos(x, 0.012, z).Rot(0, yaw, 0).Scale(w + 2 * edge, 0.02, d + 2 * edge)
                 .Mesh(Box(1, 1, 1), "Materials/Pads/MarkEdge"));
  mark.Child(Obj("Bar").Pos(x, 0.018, z).Rot(0, yaw, 0).Scale(w, 0.02, d).Mesh(Box(1, 1, 1), "Materials/Pads/Mark"));
}

Obj PadMark(int multiplier, double z, double length) {
  const std::string digits = std::to_string(multiplier);
  const double glyphs = 1 + static_cast<double>(digits.size());
  const double h = std::min(length * 0.72, kMarkWidth / (0.62 + 0.8 * (glyphs - 1)));  // figure height along the throw
  const double w = 0.55 * h, t = 0.17 * h, gap = 0.25 * h, cross = 0.62 * h;
  const double total = cross + (glyphs - 1) * (gap + w);
  Obj mark("Mark x" + digits);
  mark.Pos(kMarkX, 0.2, z);
  // Read from behind the pads: the text runs along +x, its top towards +z.
  double x = -total / 2 + cross / 2;
  for (double yaw : {45.0, -45.0}) MarkBar(mark, x, 0, t * 0.9, cross * 1.05, yaw);
  x += cross / 2 + gap + w / 2;
  for (char c : digits) {
    if (c == '1') {  // one upright bar in the middle of its place: off to one side it reads as a stray line
      MarkBar(mark, x, 0, t * 1.1, h, 0);
      x += w + gap;
      continue;
    }
    for (const char* bar = kFigureBars[c - '0']; *bar; ++bar) {
      const double half = h / 2, q = h / 4;
      switch (*bar) {
        case 'a': MarkBar(mark, x, half - t / 2, w, t, 0); break;
        case 'g': MarkBar(mark, x, 0, w, t, 0); break;
        case 'd': MarkBar(mark, x, -half + t / 2, w, t, 0); break;
        case 'b': MarkBar(mark, x + w / 2 - t / 2, q, t, half, 0); break;
        case 'c': MarkBar(mark, x + w / 2 - t / 2, -q, t, half, 0); break;
        case 'e': MarkBar(mark, x - w / 2 + t / 2, -q, t, half, 0); break;
        case 'f': MarkBar(mark, x - w / 2 + t / 2, q, t, half, 0); break;
        default: break;
      }
    }
    x += w + gap;
  }
  return mark;
}

// The final throw: pads of rising multipliers side by side, from the lip to past
// the furthest throw, so every reachable landing point is a pad.
Obj FinishArea(double lipZ, double lipY, int level, const Theme& theme) {
  Obj area("FinishArea");
  area.Pos(0, 0, lipZ).Comp({{"type", "FinishEnvi"}, {"envis", Json::array({Ref("decoA"), Ref("decoB")})}});
  // Far past the furthest throw: a racer can bounce off the ramp or off a bot already down.
  const double fieldEnd = ThrowDistance(kThrowMax, lipY) + 45;
  for (int r = 0; r < kPads; ++r) {
    const double z0 = PadStart(r, lipY), z1 = r + 1 < kPads ? PadStart(r + 1, lipY) : fieldEnd;
    const std::string mat = "Materials/Pads/Pad" + std::to_string(r + 1);
    Obj pad("Pad x" + std::to_string(kMultipliers[r]));
    pad.Tag("Finish").Layer("Ground").Pos(0, 0.1, (z0 + z1) / 2)
        .Mesh(Box(12, 0.4, z1 - z0), mat)
        .Comp({{"type", "BoxCollider"}, {"size", V3(12, 0.4, z1 - z0)}, {"friction", 0.9}})
        .Comp({{"type", "Multiplier"}, {"multiply", kMultipliers[r]}});
    // The multiplier painted on the pad where racers come down on it: the far
    // end of the short first pad, the near end of the long last one.
    const double markLength = std::min(z1 - z0 - 0.3, 2.4);
    const double slack = (z1 - z0 - markLength) / 2;
    const double markZ = r == 0 ? slack : r + 1 == kPads ? -slack : 0;
    pad.Child(Merged(PadMark(kMultipliers[r], markZ, markLength)));
    area.Child(pad);
    // One solid white line between two pads, wide enough to stay unbroken far off.
    if (r > 0) area.Child(Obj("Seam" + std::to_string(r)).Pos(0, 0.115, z0).Mesh(Box(12.1, 0.4, 0.22), "Materials/Track/Seam"));
  }

  // The water's surface runs up the pads' sides and the palms' trunks, where it
  // foams; its collider stays 0.2 lower, at the height racers have always splashed into.
  const std::string sea = std::string("Materials/Themes/") + theme.name + "/Sea";
  area.Child(Obj("Pool").Tag("Water").Layer("Ground").Pos(0, -0.15, fieldEnd / 2)
                 .Mesh(Box(60, 0.3, fieldEnd + 60), std::string("Materials/Themes/") + theme.name + "/Pool")
                 .Comp({{"type", "BoxCollider"}, {"center", V3(0, -0.2, 0)}, {"size", V3(60, 0.3, fieldEnd + 60)}}));
  // Two looks: palms and flags, or floating rings and buoys.
  Obj decoA("PalmsAndFlags");
  decoA.Id("decoA");
  Obj decoB("RingsAndBuoys");
  decoB.Id("decoB");
  engine::Random::InitState(static_cast<uint64_t>(9000 + level));
  for (int i = 0; i < 6; ++i) {
    const double side = i % 2 ? 1 : -1;
    const double z = 4 + i * 8.0;
    const double x = side * (8 + engine::Random::Range(0.0f, 2.0f));
    decoA.Child(Palm(i, x, z, -side * engine::Random::Range(4.0f, 9.0f)));
    decoB.Child(Obj("Ring" + std::to_string(i)).Pos(x * 0.9, 0.05, z + 3)
                    .Mesh({{"shape", "torus"}, {"radius", 0.8}, {"tube", 0.25}, {"segments", 20}}, i % 3 ? "Materials/Racers/RingOrange" : "Materials/Racers/RingWhite"));
  }
  area.Child(Merged(decoA)).Child(Merged(decoB));
  // The pool deck along both sides of the pads, where the palms stand.
  for (double side : {-1.0, 1.0})
    area.Child(Obj(side < 0 ? "DeckL" : "DeckR").Pos(side * 10.5, 0.12, fieldEnd / 2 - 2)
                   .Mesh(Box(5, 0.5, fieldEnd + 12), std::string("Materials/Themes/") + theme.name + "/Deck"));
  // The same water beyond the pool on every side, level with it and drawn only.
  for (double side : {-1.0, 1.0})
    area.Child(Obj("Sea").Pos(side * 95, -0.15, fieldEnd / 2).Mesh(Box(130, 0.3, fieldEnd + 60), sea));
  area.Child(Obj("SeaFar").Pos(0, -0.15, fieldEnd + 80).Mesh(Box(320, 0.3, 100), sea));
  area.Child(Merged(Scenery(theme, level, -20, fieldEnd + 40, 13, "Scenery")));
  return area;
}

// The start tower the slide leaves from: a deck level with the top of the
// slide on four legs, rails round it, a ladder down the back and a roof on posts
// high enough to stay out of the start camera's view.
Obj StartTower(double topY) {
  Obj tower("StartTower");
  constexpr double w = 5, d = 6;  // deck width (x) and depth (z), behind the slide's start
  tower.Pos(0, 0, -d / 2)
      .Child(Obj("Deck").Pos(0, topY - 0.15, 0).Mesh(Box(w, 0.3, d), "Materials/Track/Deck"));
  for (double x : {-w / 2 + 0.25, w / 2 - 0.25})
    for (double z : {-d / 2 + 0.25, d / 2 - 0.25}) {
      tower.Child(Obj("Leg").Pos(x, topY / 2 - 0.15, z)
                      .Mesh({{"shape", "cylinder"}, {"radius", 0.22}, {"height", R(topY - 0.3)}, {"segments", 8}}, "Materials/Track/Tower"));
      tower.Child(Obj("Post").Pos(x, topY + 2.3, z)
                      .Mesh({{"shape", "cylinder"}, {"radius", 0.1}, {"height", 4.6}, {"segments", 8}}, "Materials/Track/Tower"));
    }
  tower.Child(Obj("RailL").Pos(-w / 2 + 0.25, topY + 0.9, 0).Mesh(Box(0.1, 0.1, d), "Materials/Track/Rail"))
      .Child(Obj("RailR").Pos(w / 2 - 0.25, topY + 0.9, 0).Mesh(Box(0.1, 0.1, d), "Materials/Track/Rail"))
      .Child(Obj("RailBack").Pos(0, topY + 0.9, -d / 2 + 0.25).Mesh(Box(w, 0.1, 0.1), "Materials/Track/Rail"))
      .Child(Obj("Roof").Pos(0, topY + 4.65, 0).Mesh(Box(w + 0.6, 0.2, d + 0.6), "Materials/Track/Banner"));  // above the start camera
  for (int rung = 0; rung < static_cast<int>(topY / 0.5); ++rung)
    tower.Child(Obj("Rung").Pos(0, 0.4 + rung * 0.5, -d / 2 - 0.3).Mesh(Box(1, 0.08, 0.08), "Materials/Track/Rail"));
  for (double x : {-0.5, 0.5})
    tower.Child(Obj("Ladder").Pos(x, topY / 2, -d / 2 - 0.3).Mesh(Box(0.08, topY, 0.08), "Materials/Track/Rail"));
  return tower;
}

// The finish: a last kicker whose landing sets the speed of the final throw,
// and so the pad. Diving at once comes down short and slow, a dive timed to
// come down in the boost takes the most speed into the final ramp, and a throw
// ridden too long comes down on the final ramp itself and loses its speed there.
constexpr double kKickerToFinal = 12.5;  // from the kicker's lip to the foot of the final ramp
constexpr double kBoostStart = 9;         // past the kicker's lip
constexpr double kFinalLength = 6, kFinalHeight = 2.0;

// Where the ramps go: one every few seconds of racing, closer together as the
// levels go on, the last one a kicker just before the final ramp.
constexpr double kFirstRamp = 45;

std::vector<double> RampStarts(double kickerStart, int level) {
  std::vector<double> starts;
  const double gap = 22 - 0.12 * (level - 1);
  for (double z = kFirstRamp; z < kickerStart - kLanding.overshootEnd - 20; z += 24 + gap + engine::Random::Range(-4.0f, 4.0f))
    starts.push_back(std::round(z));
  return starts;
}

// Drops: a steeper segment in some of the gaps between one ramp's landing and the next ramp.
Track Floor(double mainLength, const std::vector<double>& rampStarts) {
  const int segments = static_cast<int>(mainLength / kSegment);
  std::vector<bool> drop(static_cast<size_t>(segments), false);
  for (size_t k = 0; k + 1 < rampStarts.size(); ++k) {
    const double free0 = rampStarts[k] + 16 + kLanding.overshootEnd, free1 = rampStarts[k + 1] - 2;
    const int i = static_cast<int>(std::ceil(free0 / kSegment));
    if ((i + 1) * kSegment <= free1 && engine::Random::Range(0.0f, 1.0f) < 0.6f) drop[static_cast<size_t>(i)] = true;
  }
  Track t;
  double y = 4.4;
  t.floor.push_back(y);
  for (int i = 0; i < segments; ++i) {
    y -= drop[static_cast<size_t>(i)] && y > 3.2 ? 0.35 : 0.012;
    t.floor.push_back(y);
  }
  return t;
}

// The leaders' pace per level: within reach of a player who only holds on the
// first levels, then a steady climb towards the best a player can do.
double LeaderSpeed(int level) {
  struct Key {
    double level, speed;
  };
  static const Key keys[] = {{1, 11.55}, {4, 11.95}, {15, 12.6}, {kLevels, 13.35}};
  for (size_t i = 1; i < std::size(keys); ++i)
    if (level <= keys[i].level) {
      const double t = (level - keys[i - 1].level) / (keys[i].level - keys[i - 1].level);
      return keys[i - 1].speed + (keys[i].speed - keys[i - 1].speed) * t;
    }
  return keys[std::size(keys) - 1].speed;
}

Json Stage(int level) {
  engine::Random::InitState(static_cast<uint64_t>(level) * 7919u + 17u);
  const double slideLength = 400 + kSegment * std::round(0.3 * level);
  const double finalZ = slideLength - kFinalLength;
  const double kickerLip = finalZ - kKickerToFinal;
  const double kickerStart = std::round(kickerLip - (kRampTop - 3.2) / kRampSlope);  // the floor is near its lowest there
  const std::vector<double> rampStarts = RampStarts(kickerStart, level);
  const Track t = Floor(slideLength, rampStarts);
  const int segments = static_cast<int>(t.SlideLength() / kSegment);
  const std::string slideMat = "Materials/Slides/Slide1";  // recoloured per level by the level controller

  Obj root("Stage" + std::to_string(level));
  root.Comp(Comp("LevelController"));

  Obj track("Track");
  for (int i = 0; i < segments; ++i) track.Child(SlideSegment(i, t, slideMat));
  track.Child(SlideCollider(t));
  track.Child(StartTower(t.floor.front()));
  for (size_t k = 0; k < rampStarts.size(); ++k)
    AddRampWithLanding(track, static_cast<int>(k), PlanRamp(rampStarts[k], t), t);

  // The kicker, its landing, and the final ramp with the finish line at its lip.
  const RampPlan kicker = PlanRamp(kickerStart, t);
  const double lip0 = kicker.Lip();
  track.Child(Ramp(static_cast<int>(rampStarts.size()), kicker, t));
  track.Child(SpeedVolume("KickerShort", "InclineSpeed", lip0 + 1.5, lip0 + kBoostStart, t));
  track.Child(SpeedVolume("KickerBoost", "IncreaseSpeed", lip0 + kBoostStart, finalZ, t));
  track.Child(BoostMark("KickerBoostMark", lip0 + kBoostStart, finalZ, t));
  const double endY = t.FloorY(finalZ);
  // Over the final ramp itself: a throw that comes down on it has overshot the boost.
  track.Child(Obj("KickerOvershoot").Tag("InclineSpeed").Layer("Checker")
                  .Pos(0, endY + (kFinalHeight + 0.95) / 2, finalZ + kFinalLength / 2)
                  .Comp({{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V3(kTroughWidth + 0.6, kFinalHeight + 0.95, kFinalLength)}}));
  track.Child(Obj("FinalRamp").Pos(0, endY - 0.02, finalZ).Tag("Ground").Layer("Ground")
                  .Mesh({{"shape", "ramp"}, {"width", 2.8}, {"length", kFinalLength}, {"height", kFinalHeight}}, "Materials/Track/Ramp", true)
                  .Child(RampLip(2.8, kFinalLength, kFinalHeight)));
  const double lipZ = finalZ + kFinalLength;
  const double finalH = kFinalHeight;
  track.Child(Obj("FinishLine").Tag("FinishLine").Layer("Checker").Pos(0, endY + finalH + 1.2, lipZ - 0.3)
                  .Comp({{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V3(6, 5, 0.6)}})
                  .Comp(Comp("FinishLine"))
                  .Child(Obj("Banner").Pos(0, 1.9, 0).Mesh(Box(4.4, 0.5, 0.12), "Materials/Track/Banner"))
                  .Child(Obj("PostL").Pos(-2.1, 0.3, 0).Mesh({{"shape", "cylinder"}, {"radius", 0.08}, {"height", 3.4}, {"segments", 8}}, "Materials/Track/Rail"))
                  .Child(Obj("PostR").Pos(2.1, 0.3, 0).Mesh({{"shape", "cylinder"}, {"radius", 0.08}, {"height", 3.4}, {"segments", 8}}, "Materials/Track/Rail")));
  root.Child(track);
  const Theme& theme = ThemeFor(level);
  root.Child(SettingObject(theme));
  root.Child(FinishArea(lipZ, endY + finalH, level, theme));
  // The water the slide stands in, up to the pool, and what stands in it.
  root.Child(Obj("Sea").Pos(0, -0.15, (lipZ - 30 - 60) / 2)
                 .Mesh(Box(320, 0.3, lipZ - 30 + 60), std::string("Materials/Themes/") + theme.name + "/Sea"));
  root.Child(Merged(Scenery(theme, level, 12, lipZ - 25, 3.5, "Scenery")));
  root.Child(Merged(RailLights(theme, t.floor, kSegment)));

  // Racers: a staggered grid, no two racers level. Three leaders run close to a
  // good player's pace, faster with the level, so the podium is open to the end;
  // the pack is slower, there to be caught and knocked off.
  engine::Random::InitState(static_cast<uint64_t>(level) * 104729u + 7u);  // the racers draw from their own sequence
  Obj racers("Racers");
  const double progress = (level - 1) / double(kLevels - 1);
  const double leaderSpeed = LeaderSpeed(level);
  const double packSpeed = 9.2 + 1.4 * progress;
  std::vector<double> leaders = {leaderSpeed - 0.3, leaderSpeed, leaderSpeed + 0.3};
  std::vector<double> pack = {packSpeed - 0.6, packSpeed - 0.2, packSpeed + 0.2, packSpeed + 0.6};
  auto shuffle = [](std::vector<double>& v) {
    for (size_t i = v.size() - 1; i > 0; --i) std::swap(v[i], v[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i) + 1))]);
  };
  shuffle(leaders);
  shuffle(pack);
  // The player starts in the second row; the leaders have the front of the grid.
  struct Spot {
    double x, z, speed;
  };
  const Spot spots[] = {{0.9, 24, leaders[0]}, {-0.9, 21, leaders[1]}, {0.45, 18, leaders[2]}, {-0.45, 15, pack[0]},
                        {0.9, 12, pack[1]},   {-0.9, 9, pack[2]},     {0.9, 3, pack[3]}};
  racers.Child(Player(0, t.FloorY(6) + 0.45, 6));
  for (int k = 0; k < 7; ++k) {
    const Spot& s = spots[k];
    racers.Child(Bot(k + 1, s.x, t.FloorY(s.z) + 0.45, s.z, s.speed));
  }
  root.Child(racers);
  return root.json();
}

// The twenty slide colours, one level after another around the colour wheel.
// Each is the nearest to its place on the wheel that stands out from every
// racer colour, the water, the arches and the sky, and from the slide before
// it; where a bright shade is too close it takes a deeper one.
std::vector<std::string> SlidePalette(const std::vector<std::string>& mustContrast) {
  struct Shade {
    float s, v;
  };
  static const Shade kShades[] = {{0.7f, 0.97f}, {0.5f, 0.97f}, {0.75f, 0.85f}, {0.55f, 0.8f}, {0.8f, 0.7f}, {0.85f, 0.55f}};
  constexpr double kMargin = 2, kFromPrevious = 15;
  std::vector<std::string> palette;
  auto fits = [&](const std::string& c) {
    if (!palette.empty() && ColourDistance(c, palette.back()) < kFromPrevious) return false;
    if (std::find(palette.begin(), palette.end(), c) != palette.end()) return false;
    for (const std::string& other : mustContrast)
      if (ColourDistance(c, other) < kMinSlideContrast + kMargin) return false;
    return true;
  };
  for (int i = 0; i < kSlideMaterials; ++i) {
    std::string pick;
    // A bright shade a little off its place beats a deep one right on it.
    for (int reach : {8, 60})
      for (size_t k = 0; k < std::size(kShades) && pick.empty(); ++k)
        for (int step = 0; step <= 2 * reach && pick.empty(); ++step) {
          const int offset = step % 2 ? (step + 1) / 2 : -(step / 2);
          const float h = std::fmod(1.0f + static_cast<float>(i) / kSlideMaterials + offset / 120.0f, 1.0f);
          if (const std::string c = Hue(h, kShades[k].s, kShades[k].v); fits(c)) pick = c;
        }
    palette.push_back(pick.empty() ? "#1d2a5a" : pick);  // the deep navy stands out from all of them
  }
  return palette;
}

void Materials(std::map<std::string, std::string>& out) {
  const int padRows = kPads;
  for (int r = 0; r < padRows; ++r)  // cool to hot: the further the throw, the warmer the pad
    out["Materials/Pads/Pad" + std::to_string(r + 1) + ".json"] = Dump(Material("pad", Hue(0.55f - 0.55f * r / (padRows - 1), 0.8f, 1.0f)));
  const std::pair<const char*, Json> fixed[] = {
      {"Track/Rail", Material("lit", "#ffffff")},       {"Track/Arch", Material("lit", "#ffd23c")},
      {"Track/Pillar", Material("lit", "#e8e2d6")},     {"Track/Ramp", Material("deck", "#ff5a3c")},
      {"Track/Banner", Material("unlit", "#ff3c78")},   {"Track/Water", Material("water", "#2ec4f0")},
      {"Track/Stream", Material("stream", "#5cc8f5")},  {"Track/Seam", Material("lit", "#ffffff")},
      {"Track/Deck", Material("lit", "#f2dfb4")},       {"Track/Tower", Material("lit", "#3c6eb4")},
      {"Track/Boost", Material("boost", "#ff9a1a")},    {"Pads/Mark", Material("unlit", "#ffffff")},
      {"Pads/MarkEdge", Material("unlit", "#1d2a5a")},  {"Track/Streak", Material("unlit", "#ffffff")},    {"Track/RampLip", Material("lit", "#fff4d8")},
      {"Track/Trunk", Material("lit", "#a8743c")},      {"Track/Leaves", Material("lit", "#3cc85a")},
      {"Racers/Player", Material("lit", "#ffcc00")},    {"Racers/Crown", Material("lit", "#ffe14a")},
      {"Racers/RingPlayer", Material("lit", "#ff4fd8")}, {"Racers/Skin", Material("lit", "#ffd2b4")},
      {"Racers/SkinDark", Material("lit", "#a8704a")},  {"Racers/RingWhite", Material("lit", "#f4f4f4")},
      {"Racers/RingOrange", Material("lit", "#ff8c28")}, {"Racers/BotRed", Material("lit", "#e83c50")},
      {"Racers/BotGreen", Material("lit", "#3cc878")},  {"Racers/BotPurple", Material("lit", "#8c5ae6")},
      {"Racers/BotTeal", Material("lit", "#28b4c8")},
  };
  std::vector<std::string> mustContrast(kSky.begin(), kSky.end());
  for (const auto& [name, m] : fixed) {
    out["Materials/" + std::string(name) + ".json"] = Dump(m);
    const std::string n = name;
    if (n.rfind("Racers/", 0) == 0 || n == "Track/Stream" || n == "Track/Arch") mustContrast.push_back(m["color"]);
  }
  const std::vector<std::string> slides = SlidePalette(mustContrast);
  for (int i = 0; i < kSlideMaterials; ++i)
    out["Materials/Slides/Slide" + std::to_string(i + 1) + ".json"] = Dump(Material("lit", slides[static_cast<size_t>(i)]));
}

}  // namespace

std::map<std::string, std::string> AllContent() {
  std::map<std::string, std::string> out;
  Materials(out);
  SceneryMaterials(out);
  for (int s = 0; s < kBotSkins; ++s)
    out["Prefabs/Racers/Skin" + std::to_string(s + 1) + ".json"] =
        Dump(Skin("Skin" + std::to_string(s + 1), kBotLooks[static_cast<size_t>(s)], false).json());
  for (int level = 1; level <= kLevels; ++level)
    out["Prefabs/Stages/Stage" + std::to_string(level) + ".json"] = Dump(Stage(level));
  return out;
}

}  // namespace levelgen
