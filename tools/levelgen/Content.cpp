#include "tools/levelgen/Content.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "engine/platform/Random.h"
#include "tools/common/JsonText.h"
#include "tools/levelgen/Obj.h"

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
  figure.Child(Obj("Torso").Pos(0, 0.32, 0).Mesh({{"shape", "capsule"}, {"radius", 0.2}, {"height", 0.62}}, look.body, false, true))
      .Child(Obj("Head").Pos(0, 0.78, 0).Mesh({{"shape", "sphere"}, {"radius", 0.17}, {"segments", 16}}, look.head))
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

Obj Skin(const std::string& name, const SkinLook& look, bool crown) {
  Obj skin(name);
  skin.Comp(SkinAnimator())
      .Child(Figure(look, crown))
      .Child(Obj("Float").Pos(0, 0.12, 0).Mesh({{"shape", "torus"}, {"radius", 0.34}, {"tube", 0.12}, {"segments", 20}}, look.ring));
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

struct Track {
  double mainLength;   // the gently falling part with the ramps
  double dropLength = 40;
  double startY = 4.2, mainEndY = 3.9, dropEndY = 1.5;
  double FloorY(double z) const {
    if (z <= mainLength) return startY + (mainEndY - startY) * z / mainLength;
    const double t = std::min(1.0, (z - mainLength) / dropLength);
    return mainEndY + (dropEndY - mainEndY) * t;
  }
  double SlideLength() const { return mainLength + dropLength; }
};

constexpr double kSegment = 10;
constexpr double kTroughWidth = 3.2;

Json Trough(double length, double drop, int rows) {
  return {{"shape", "trough"}, {"length", R(length)}, {"startHeight", 0}, {"endHeight", R(-drop)},
          {"width", kTroughWidth}, {"depth", 0.9}, {"lip", 0.35}, {"segments", rows}};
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
  const double lipY = 0.9 + 0.06;
  seg.Child(Obj("Rails").Id("rails" + n)
                .Child(Obj("RailL").Pos(-kTroughWidth / 2 - 0.18, lipY, kSegment / 2).Mesh(Box(0.12, 0.12, kSegment), "Materials/Track/Rail"))
                .Child(Obj("RailR").Pos(kTroughWidth / 2 + 0.18, lipY, kSegment / 2).Mesh(Box(0.12, 0.12, kSegment), "Materials/Track/Rail")));
  seg.Child(Obj("Arch").Id("arch" + n).Pos(0, 0.6, kSegment / 2).Rot(90, 0, 0)
                .Mesh({{"shape", "torus"}, {"radius", 1.95}, {"tube", 0.08}, {"segments", 24}}, "Materials/Track/Arch"));
  const double pillarH = std::max(0.5, t.FloorY(z0 + 5));
  for (const char* side : {"L", "R"}) {
    const double x = side[0] == 'L' ? -1.1 : 1.1;
    seg.Child(Obj(std::string("Pillar") + side).Id(std::string("pillar") + side + n)
                  .Pos(x, -pillarH / 2 - 0.2, kSegment / 2)
                  .Mesh({{"shape", "cylinder"}, {"radius", 0.16}, {"height", R(pillarH)}, {"segments", 10}}, "Materials/Track/Pillar"));
  }
  return seg;
}

// One continuous collider under all the visible segments, so racers never catch a seam.
Obj SlideCollider(const Track& t) {
  const double len = t.SlideLength();
  Json profile = Json::array({Json::array({0, 0}), Json::array({R(t.mainLength / len), R(t.mainEndY - t.startY)}),
                              Json::array({1, R(t.dropEndY - t.startY)})});
  Json mesh = Trough(len, 0, static_cast<int>(len / 2));
  mesh["profile"] = profile;
  return Obj("SlideCollider").Pos(0, t.startY, 0).Tag("Ground").Layer("Ground")
      .Comp({{"type", "MeshFilter"}, {"mesh", mesh}})
      .Comp({{"type", "MeshCollider"}, {"friction", 0.05}});
}

constexpr double kRampLength = 4.5, kRampHeight = 1.35;

Obj Ramp(int k, double z, double floorY) {
  return Obj("Ramp" + std::to_string(k)).Pos(0, floorY - 0.02, z).Tag("Ground").Layer("Ground")
      .Mesh({{"shape", "ramp"}, {"width", 2.6}, {"length", kRampLength}, {"height", kRampHeight}}, "Materials/Track/Ramp", true, false);
}

Obj SpeedVolume(const std::string& name, const std::string& tag, double z0, double z1, const Track& t) {
  const double z = (z0 + z1) / 2;
  return Obj(name).Tag(tag).Layer("Checker").Pos(0, t.FloorY(z) + 0.9, z)
      .Comp({{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V3(kTroughWidth + 0.6, 1.1, z1 - z0)}});
}

// The final throw: pads of rising multipliers cover every point a racer can reach.
Obj FinishArea(double lipZ, int level) {
  Obj area("FinishArea");
  area.Pos(0, 0, lipZ).Comp({{"type", "FinishEnvi"}, {"envis", Json::array({Ref("decoA"), Ref("decoB")})}});
  static const int kMultipliers[] = {1, 2, 3, 4, 5, 6, 8, 10};
  const double padLength = 6, start = 2;
  const int rows = static_cast<int>(std::size(kMultipliers));
  for (int r = 0; r < rows; ++r) {
    const double z = start + padLength * (r + 0.5);
    const std::string mat = "Materials/Pads/Pad" + std::to_string(r + 1);
    area.Child(Obj("Pad x" + std::to_string(kMultipliers[r])).Tag("Finish").Layer("Ground").Pos(0, 0.1, z)
                   .Mesh(Box(12, 0.4, padLength - 0.15), mat)
                   .Comp({{"type", "BoxCollider"}, {"size", V3(12, 0.4, padLength - 0.15)}, {"friction", 0.9}})
                   .Comp({{"type", "Multiplier"}, {"multiply", kMultipliers[r]}}));
  }
  const double fieldEnd = start + padLength * rows;
  // The water's surface runs up the pads' sides and the palms' trunks, where it
  // foams; its collider stays 0.2 lower, at the height racers have always splashed into.
  area.Child(Obj("Pool").Tag("Water").Layer("Ground").Pos(0, -0.15, fieldEnd / 2)
                 .Mesh(Box(60, 0.3, fieldEnd + 60), "Materials/Track/Water")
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
    decoA.Child(Obj("Palm" + std::to_string(i)).Pos(x, 0, z)
                    .Child(Obj("Trunk").Pos(0, 1.6, 0).Mesh({{"shape", "cylinder"}, {"radius", 0.18}, {"height", 3.2}, {"segments", 10}}, "Materials/Track/Trunk"))
                    .Child(Obj("Leaves").Pos(0, 3.3, 0).Scale(1.6, 0.5, 1.6).Mesh({{"shape", "sphere"}, {"radius", 0.9}, {"segments", 12}}, "Materials/Track/Leaves")));
    decoB.Child(Obj("Ring" + std::to_string(i)).Pos(x * 0.9, 0.05, z + 3)
                    .Mesh({{"shape", "torus"}, {"radius", 0.8}, {"tube", 0.25}, {"segments", 20}}, i % 3 ? "Materials/Racers/RingOrange" : "Materials/Racers/RingWhite"));
  }
  area.Child(decoA).Child(decoB);
  return area;
}

Json Stage(int level) {
  engine::Random::InitState(static_cast<uint64_t>(level) * 7919u + 17u);
  Track t;
  t.mainLength = 360 + kSegment * std::round(0.5 * level);
  const int segments = static_cast<int>(t.SlideLength() / kSegment);
  const std::string slideMat = "Materials/Slides/Slide1";  // recoloured per level by the level controller

  Obj root("Stage" + std::to_string(level));
  root.Comp(Comp("LevelController"));

  Obj track("Track");
  for (int i = 0; i < segments; ++i) track.Child(SlideSegment(i, t, slideMat));
  track.Child(SlideCollider(t));

  // Ramps spread over the main part, more of them as the levels go on.
  const int ramps = 1 + (level - 1) / 7;
  const double first = 60, last = t.mainLength - 40;
  for (int k = 0; k < ramps; ++k) {
    double z = ramps == 1 ? (first + last) / 2 : first + (last - first) * k / (ramps - 1);
    z = std::round(z + engine::Random::Range(-6.0f, 6.0f));
    track.Child(Ramp(k, z, t.FloorY(z)));
    const double lip = z + kRampLength;
    track.Child(SpeedVolume("Boost" + std::to_string(k), "IncreaseSpeed", lip + 2, lip + 8.5, t));
    track.Child(SpeedVolume("Slowdown" + std::to_string(k), "InclineSpeed", lip + 8.5, lip + 16, t));
  }

  // The final ramp, with the finish line at its lip.
  const double finalZ = t.SlideLength() - 1;
  const double finalLen = 7, finalH = 2.4;
  track.Child(Obj("FinalRamp").Pos(0, t.dropEndY - 0.02, finalZ).Tag("Ground").Layer("Ground")
                  .Mesh({{"shape", "ramp"}, {"width", 2.8}, {"length", finalLen}, {"height", finalH}}, "Materials/Track/Ramp", true));
  const double lipZ = finalZ + finalLen;
  track.Child(Obj("FinishLine").Tag("FinishLine").Layer("Checker").Pos(0, t.dropEndY + finalH + 1.2, lipZ - 0.3)
                  .Comp({{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V3(6, 5, 0.6)}})
                  .Comp(Comp("FinishLine"))
                  .Child(Obj("Banner").Pos(0, 1.9, 0).Mesh(Box(4.4, 0.5, 0.12), "Materials/Track/Banner"))
                  .Child(Obj("PostL").Pos(-2.1, 0.3, 0).Mesh({{"shape", "cylinder"}, {"radius", 0.08}, {"height", 3.4}, {"segments", 8}}, "Materials/Track/Rail"))
                  .Child(Obj("PostR").Pos(2.1, 0.3, 0).Mesh({{"shape", "cylinder"}, {"radius", 0.08}, {"height", 3.4}, {"segments", 8}}, "Materials/Track/Rail")));
  root.Child(track);
  root.Child(FinishArea(lipZ, level));

  // Racers: the player in the middle row, bots spread around; bots get faster with the level.
  Obj racers("Racers");
  const double baseSpeed = 8.4 + 0.11 * (level - 1);
  std::vector<double> spread = {-0.6, -0.3, 0.0, 0.2, 0.4, 0.6, 0.9};
  for (size_t i = spread.size() - 1; i > 0; --i)
    std::swap(spread[i], spread[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i) + 1))]);
  struct Spot {
    double x, z;
  };
  const Spot spots[] = {{-0.9, 10}, {0, 10}, {0.9, 10}, {-0.9, 6}, {0.9, 6}, {-0.45, 2}, {0.45, 2}};
  racers.Child(Player(0, t.FloorY(6) + 0.45, 6));
  for (int k = 0; k < 7; ++k)
    racers.Child(Bot(k + 1, spots[k].x, t.FloorY(spots[k].z) + 0.45, spots[k].z, baseSpeed + spread[static_cast<size_t>(k)]));
  root.Child(racers);
  return root.json();
}

void Materials(std::map<std::string, std::string>& out) {
  for (int i = 0; i < kSlideMaterials; ++i)
    out["Materials/Slides/Slide" + std::to_string(i + 1) + ".json"] = Dump(Material("lit", Hue(i / float(kSlideMaterials), 0.7f, 0.97f)));
  const int padRows = 8;
  for (int r = 0; r < padRows; ++r)  // cool to hot: the further the throw, the warmer the pad
    out["Materials/Pads/Pad" + std::to_string(r + 1) + ".json"] = Dump(Material("lit", Hue(0.55f - 0.55f * r / (padRows - 1), 0.8f, 1.0f)));
  const std::pair<const char*, Json> fixed[] = {
      {"Track/Rail", Material("lit", "#ffffff")},       {"Track/Arch", Material("lit", "#ffd23c")},
      {"Track/Pillar", Material("lit", "#e8e2d6")},     {"Track/Ramp", Material("lit", "#ff5a3c")},
      {"Track/Banner", Material("unlit", "#ff3c78")},   {"Track/Water", Material("water", "#2ec4f0")},
      {"Track/Trunk", Material("lit", "#a8743c")},      {"Track/Leaves", Material("lit", "#3cc85a")},
      {"Racers/Player", Material("lit", "#ffcc00")},    {"Racers/Crown", Material("lit", "#ff8c00")},
      {"Racers/RingPlayer", Material("lit", "#ff3c3c")}, {"Racers/Skin", Material("lit", "#ffd2b4")},
      {"Racers/SkinDark", Material("lit", "#a8704a")},  {"Racers/RingWhite", Material("lit", "#f4f4f4")},
      {"Racers/RingOrange", Material("lit", "#ff8c28")}, {"Racers/BotRed", Material("lit", "#e83c50")},
      {"Racers/BotGreen", Material("lit", "#3cc878")},  {"Racers/BotPurple", Material("lit", "#8c5ae6")},
      {"Racers/BotTeal", Material("lit", "#28b4c8")},
  };
  for (const auto& [name, m] : fixed) out["Materials/" + std::string(name) + ".json"] = Dump(m);
}

}  // namespace

std::map<std::string, std::string> AllContent() {
  std::map<std::string, std::string> out;
  Materials(out);
  for (int s = 0; s < kBotSkins; ++s)
    out["Prefabs/Racers/Skin" + std::to_string(s + 1) + ".json"] =
        Dump(Skin("Skin" + std::to_string(s + 1), kBotLooks[static_cast<size_t>(s)], false).json());
  for (int level = 1; level <= kLevels; ++level)
    out["Prefabs/Stages/Stage" + std::to_string(level) + ".json"] = Dump(Stage(level));
  return out;
}

}  // namespace levelgen
