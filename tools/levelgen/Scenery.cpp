/*
 * Builds the static surroundings of a level as JSON object trees, using one of four fixed themes
 * picked by level number. A theme travels by reference to its table entry, because its address is
 * what decides which kinds of objects are placed. Positions and sizes come from a hash of level
 * and index, so the same arguments give the same tree. The builders name material paths and
 * SceneryMaterials writes the themed ones, so the two must agree. Merged can then flatten a
 * finished tree into compound meshes grouped by material and side.
 */
#include "tools/levelgen/Scenery.h"

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "tools/common/JsonText.h"

namespace levelgen {

namespace {

enum class Kind { Day, Sunset, Night, Candy };

// Theme carries no kind of its own, so the pairing lives here and KindOf finds it again.
struct ThemeEntry {
  Theme theme;
  Kind kind;
};

// The order matters: ThemeFor indexes this table, so swapping rows changes which levels get which
// setting. The values in a row follow the field order of Theme.
const std::array<ThemeEntry, 4> kThemes = {{
    {{"Day", "#2f8fe8", "#c9f1ff", "#c9f1ff", "#a6d8ff", "#7a6a58", "#fff5e0", 1.0, 70, 260, "#2ec4f0", "#f2dfb4"}, Kind::Day},
    {{"Sunset", "#4a3a8c", "#ffb27a", "#ffc49a", "#ffcaa8", "#6a4a5a", "#ffd2a0", 1.0, 60, 240, "#3a8ed0", "#f0c8a0"}, Kind::Sunset},
    {{"Night", "#081035", "#2c3f86", "#26367a", "#5a6ab8", "#2a2840", "#b8c8ff", 0.6, 45, 200, "#1a5aa0", "#6a7498"}, Kind::Night},
    {{"Candy", "#ff78c8", "#ffe3f5", "#ffd8ef", "#ffd6f2", "#8a6a8a", "#fff2fa", 1.0, 70, 260, "#5ad8e8", "#fff0c8"}, Kind::Candy},
}};

// Compares addresses, not contents. A copied Theme matches no row and falls through to Day, so
// pass on the reference ThemeFor returned.
Kind KindOf(const Theme& theme) {
  for (const ThemeEntry& e : kThemes)
    if (&e.theme == &theme) return e.kind;
  return Kind::Day;
}

// The path has no extension, which is how meshes refer to a material; SceneryMaterials adds
// ".json" to the same string for the file.
std::string Mat(const Theme& theme, const char* what) { return std::string("Materials/Themes/") + theme.name + "/" + what; }

// A fixed hash of the level and a place, in [0, 1): the scenery never draws from the
// game's random numbers, so it moves nothing else the generator lays out.
double Noise(int level, int i, int k) {
  // Unsigned arithmetic wraps by definition, so the hash gives the same bits everywhere; signed
  // overflow would not be defined.
  uint32_t h = static_cast<uint32_t>(level) * 73856093u ^ static_cast<uint32_t>(i) * 19349663u ^ static_cast<uint32_t>(k) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Keeps 24 bits and divides by 2^24, so the largest result stays just below 1.
  return (h & 0xffffff) / double(0x1000000);
}

Json Sphere(double r, int segments) { return {{"shape", "sphere"}, {"radius", r}, {"segments", segments}}; }
Json Cylinder(double r, double h, int segments) { return {{"shape", "cylinder"}, {"radius", r}, {"height", R(h)}, {"segments", segments}}; }
Json Block(double x, double y, double z) { return {{"shape", "box"}, {"size", V3(x, y, z)}}; }

// The sand is a unit sphere flattened to 0.45 high and centred at -0.25, so only its top 0.2 rises
// above y = 0.
Obj Island(const Theme& theme, int level, int i, double x, double z) {
  Obj island("Island" + std::to_string(i));
  island.Pos(x, 0, z)
      .Child(Obj("Sand").Pos(0, -0.25, 0).Scale(3.2, 0.45, 3.2).Mesh(Sphere(1, 10), Mat(theme, "Sand")));
  // About seven islands in ten get one palm. Two palms stand at x -0.8 and 0.8, a single one at 0.
  // The lean is 5 to 13 degrees, its sign set by the side of the slide. Each use takes its own
  // last argument to Noise, so count and leans vary independently.
  const int palms = Noise(level, i, 7) < 0.7 ? 1 : 2;
  for (int p = 0; p < palms; ++p)
    island.Child(Palm(i * 3 + p, (p - 0.5 * (palms - 1)) * 1.6, 0.4 * p, (x < 0 ? 1 : -1) * (5 + 8 * Noise(level, i, 8 + p))));
  return island;
}

Obj Cloud(const Theme& theme, int i, double x, double y, double z) {
  Obj cloud("Cloud" + std::to_string(i));
  cloud.Pos(x, y, z)
      .Child(Obj("Puff").Scale(4.5, 1.6, 2.4).Mesh(Sphere(1, 8), Mat(theme, "Cloud")))
      .Child(Obj("Puff").Pos(2.6, -0.4, 0.3).Scale(2.8, 1.2, 1.8).Mesh(Sphere(1, 8), Mat(theme, "Cloud")))
      .Child(Obj("Puff").Pos(-2.8, -0.5, -0.2).Scale(2.4, 1.0, 1.6).Mesh(Sphere(1, 8), Mat(theme, "Cloud")));
  return cloud;
}

// A tower block with bands of lit windows round it.
Obj Tower(const Theme& theme, int level, int i, double x, double z) {
  // Height runs from 9 to 25 and width from 3.5 to 5.5. The block is centred half a metre low, so
  // its foot is at -0.5 and its roof at h - 0.5.
  const double h = 9 + 16 * Noise(level, i, 3), w = 3.5 + 2 * Noise(level, i, 4);
  Obj tower("Tower" + std::to_string(i));
  tower.Pos(x, 0, z).Child(Obj("Block").Pos(0, h / 2 - 0.5, 0).Mesh(Block(w, h, w), Mat(theme, "Tower")));
  // Bands stop short of the roof: a tower 9 high gets them at 2.0, 4.2 and 6.4. Each is 0.08 wider
  // than the block, so it stands 0.04 proud of every wall instead of flickering in the same plane.
  for (double y = 2.0; y < h - 1.5; y += 2.2)
    tower.Child(Obj("Windows").Pos(0, y, 0).Scale(w + 0.08, 0.5, w + 0.08).Mesh(Block(1, 1, 1), Mat(theme, "Window")));
  tower.Child(Obj("Beacon").Pos(0, h - 0.2, 0).Mesh(Sphere(0.35, 8), Mat(theme, "Beacon")));
  return tower;
}

// Like the towers, the foot is sunk to -0.5 whatever the height, which here is 6 to 16.
Obj Spire(const Theme& theme, int level, int i, double x, double z) {
  const double h = 6 + 10 * Noise(level, i, 5);
  return Obj("Spire" + std::to_string(i)).Pos(x, h / 2 - 0.5, z)
      .Mesh(Cylinder(1.1 + 0.8 * Noise(level, i, 6), h, 7), Mat(theme, "Rock"));
}

Obj FloatRing(const Theme& theme, int i, double x, double z) {
  static const char* kRings[] = {"RingPink", "RingMint", "RingLemon"};
  return Obj("FloatRing" + std::to_string(i)).Pos(x, -0.3, z).Rot(0, i * 37.0, 0)
      .Mesh({{"shape", "torus"}, {"radius", 1.3}, {"tube", 0.42}, {"segments", 16}}, Mat(theme, kRings[i % 3]));
}

// The stick ends at h - 0.4, inside the candy ball of radius 1.1 centred at h, so no gap shows.
// The colour index is one ahead of FloatRing's, so the ring and lollipop of the same step differ.
Obj Lollipop(const Theme& theme, int level, int i, double x, double z) {
  static const char* kCandy[] = {"RingPink", "RingMint", "RingLemon"};
  const double h = 3 + 3 * Noise(level, i, 9);
  return Obj("Lollipop" + std::to_string(i)).Pos(x, 0, z)
      .Child(Obj("Stick").Pos(0, h / 2 - 0.4, 0).Mesh(Cylinder(0.14, h, 8), Mat(theme, "Stick")))
      .Child(Obj("Candy").Pos(0, h, 0).Mesh(Sphere(1.1, 12), Mat(theme, kCandy[(i + 1) % 3])));
}

}  // namespace

// Levels count from 1: 1 to 5 give row 0, 6 to 10 row 1, and 21 is back at row 0. A sufficiently
// negative level would give a negative index, so callers must stay in range.
const Theme& ThemeFor(int level) { return kThemes[static_cast<size_t>(((level - 1) / 5) % 4)].theme; }

// The sea and deck colours are not used here; they reach the level as materials.
Obj SettingObject(const Theme& theme) {
  return Obj("Setting")
      .Comp({{"type", "StageLook"}, {"skyTop", theme.skyTop}, {"skyBottom", theme.skyBottom}, {"sunColor", theme.sun},
             {"sunIntensity", theme.sunIntensity}})
      .Comp({{"type", "RenderSettings"}, {"ambientSky", theme.ambientSky}, {"ambientGround", theme.ambientGround},
             {"fog", true}, {"fogColor", theme.fog}, {"fogStart", theme.fogStart}, {"fogEnd", theme.fogEnd}});
}

// Walks from z0 in steps of 34 and places a group at each, swapping sides every step. An empty
// range gives an object without children. The offsets added to z mean the last group can stand
// beyond z1.
Obj Scenery(const Theme& theme, int level, double z0, double z1, double clearX, const std::string& name) {
  Obj scenery(name);
  const Kind kind = KindOf(theme);
  int i = 0;
  for (double z = z0; z < z1; z += 34, ++i) {
    const double side = (i % 2) ? 1 : -1;
    // The near object goes 2 to 7 beyond clearX on one side, the far one 10 to 20 beyond it on the
    // other. With clearX 6 and an even step, near lies between -8 and -13 and far between 16 and
    // 26.
    const double near = side * (clearX + 2 + 5 * Noise(level, i, 1));
    const double far = -side * (clearX + 10 + 10 * Noise(level, i, 2));
    const double zz = z + 8 * Noise(level, i, 0);
    switch (kind) {
      case Kind::Day:
        scenery.Child(Island(theme, level, i, near, zz));
        // Adding 1000 gives the second island its own name and its own noise, so it is no twin of
        // the near one.
        if (i % 2 == 0) scenery.Child(Island(theme, level, i + 1000, far, zz + 12));
        break;
      case Kind::Sunset:
        scenery.Child(Island(theme, level, i, near, zz));
        scenery.Child(Spire(theme, level, i, far, zz + 10));
        break;
      case Kind::Night:
        // Towers are up to 5.5 wide, so they start 6 beyond clearX rather than 2.
        scenery.Child(Tower(theme, level, i, side * (clearX + 6 + 6 * Noise(level, i, 1)), zz));
        // far is on the side opposite to `side`, so subtracting side * 4 moves the tower further
        // out.
        if (i % 2 == 0) scenery.Child(Tower(theme, level, i + 1000, far - side * 4, zz + 12));
        break;
      case Kind::Candy:
        scenery.Child(FloatRing(theme, i, near, zz));
        scenery.Child(Lollipop(theme, level, i, far, zz + 10));
        break;
    }
    // Night gets no clouds, and SceneryMaterials writes no Cloud material for it.
    if (kind != Kind::Night && i % 3 == 0)
      scenery.Child(Cloud(theme, i, -side * (28 + 14 * Noise(level, i, 10)), 14 + 8 * Noise(level, i, 11), zz + 30));
  }
  return scenery;
}

Obj RailLights(const Theme& theme, const std::vector<double>& floor, double segment) {
  Obj lights("RailLights");
  if (KindOf(theme) != Kind::Night) return lights;
  // One pair of lamps per gap between neighbouring heights, set half way along it: three heights
  // with segment 4 give pairs at z = 2 and 6. Writing k + 1 < size keeps an empty floor from
  // wrapping below zero.
  for (size_t k = 0; k + 1 < floor.size(); ++k)
    for (double side : {-1.0, 1.0})
      lights.Child(Obj("Lamp").Pos(side * 1.95, floor[k] + 1.12, segment * static_cast<double>(k) + segment / 2)
                       .Mesh(Sphere(0.11, 8), Mat(theme, "Lamp")));
  return lights;
}

// A palm: a trunk of three pieces, each leaning a little further and each a
// child of the one below, a crown, and six fronds arching out and down.
Obj Palm(int i, double x, double z, double lean) {
  constexpr double h = 1.2;  // one trunk piece
  Obj crown("Crown");
  crown.Pos(0, h / 2, 0).Mesh(Sphere(0.22, 6), "Materials/Track/Trunk");
  // Fronds are 60 degrees apart and droop 28 and 36 degrees in turn. The leaf's offset is half its
  // length, so it starts at the crown and swings from there.
  for (int f = 0; f < 6; ++f)
    crown.Child(Obj("Frond" + std::to_string(f)).Rot(28 + 8 * (f % 2), f * 360.0 / 6, 0)
                    .Child(Obj("Leaf").Pos(0, 0, 0.95).Mesh(Block(0.42, 0.05, 1.9), "Materials/Track/Leaves")));
  Obj trunk = crown;
  const double radii[] = {0.13, 0.16, 0.19};  // top piece first
  // Built from the top down, each piece taking everything above it as its child. Turns add up
  // through the nesting, so a lean of 9 gives pieces at 3, 6 and 9 degrees. Centres are h apart,
  // except that the bottom one sits h / 2 above the palm's origin.
  for (int k = 0; k < 3; ++k) {
    Obj piece("Trunk" + std::to_string(3 - k));
    piece.Pos(0, k == 2 ? h / 2 : h, 0).Rot(lean / 3, 0, 0)
        .Mesh(Cylinder(radii[k], h, 6), "Materials/Track/Trunk")
        .Child(trunk);
    trunk = piece;
  }
  Obj palm("Palm" + std::to_string(i));
  palm.Pos(x, 0.35, z).Rot(0, i * 47.0, 0).Child(trunk);
  return palm;
}

namespace {

struct Placement {
  engine::Vec3 position{0};
  engine::Quat rotation{1, 0, 0, 0};
  engine::Vec3 scale{1};
};

// A single number stands for all three axes, as in a uniform scale; otherwise the value must be an
// array of at least three numbers.
engine::Vec3 Read3(const Json& transform, const char* key, engine::Vec3 fallback) {
  if (!transform.contains(key)) return fallback;
  const Json& v = transform[key];
  if (v.is_number()) return engine::Vec3(v.get<float>());
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

using MeshGroups = std::map<std::string, std::map<std::string, std::pair<Json, Json>>>;  // material|side -> mesh text -> (mesh, placements)

// Walks the tree depth first, composing each placement with its parent's. Position, rotation and
// per-axis scale cannot express shear, so uneven scales belong on nodes without turned children,
// as with the sand, puffs and windows above.
void Gather(const Json& node, const Placement& parent, MeshGroups& groups) {
  const Json transform = node.value("transform", Json::object());
  Placement local;
  local.position = Read3(transform, "position", engine::Vec3(0));
  local.rotation = engine::EulerToQuat(Read3(transform, "rotation", engine::Vec3(0)));
  local.scale = Read3(transform, "scale", engine::Vec3(1));
  Placement world;
  world.position = parent.position + parent.rotation * (parent.scale * local.position);
  world.rotation = parent.rotation * local.rotation;
  world.scale = parent.scale * local.scale;
  Json mesh, material;
  if (node.contains("components"))
    for (const Json& c : node["components"]) {
      if (c.value("type", "") == "MeshFilter") mesh = c["mesh"];
      if (c.value("type", "") == "MeshRenderer") material = c["material"];
    }
  // Only meshes written inline as objects are collected; a node lacking one adds nothing, but its
  // children are still visited.
  if (mesh.is_object() && material.is_string()) {
    // Each side of the slide apart: a mesh whose bounds span the lanes would be
    // searched for every racer's blob shadow on every frame.
    const std::string side = world.position.x < 0 ? "L" : "R";
    // The mesh's text is the key, so equal shapes share one entry and only add a placement.
    // Ordered maps keep the output order stable.
    auto& slot = groups[material.get<std::string>() + "|" + side][mesh.dump()];
    if (slot.first.is_null()) {
      slot.first = mesh;
      slot.second = Json::array();
    }
    const engine::Quat q = world.rotation;
    slot.second.push_back(Json::array({R(world.position.x), R(world.position.y), R(world.position.z), R(q.x), R(q.y), R(q.z),
                                       R(q.w), R(world.scale.x), R(world.scale.y), R(world.scale.z)}));
  }
  if (node.contains("children"))
    for (const Json& child : node["children"]) Gather(child, world, groups);
}

}  // namespace

// Children are gathered relative to the root, whose position is then put back on the result. Its
// own mesh, rotation and scale are not carried over, so it should be a plain container like the
// one Scenery returns.
Obj Merged(const Obj& tree) {
  const Json& root = tree.json();
  MeshGroups groups;
  if (root.contains("children"))
    for (const Json& child : root["children"]) Gather(child, Placement{}, groups);
  Obj merged(root.value("name", "Merged"));
  if (root.contains("id")) merged.Id(root["id"].get<std::string>());
  if (root.contains("transform")) {
    const Json& t = root["transform"];
    if (t.contains("position")) merged.Pos(t["position"][0].get<double>(), t["position"][1].get<double>(), t["position"][2].get<double>());
  }
  for (const auto& [key, meshes] : groups) {
    Json parts = Json::array();
    for (const auto& [text, entry] : meshes) parts.push_back({{"mesh", entry.first}, {"at", entry.second}});
    // Undoes the key Gather made: "Materials/Themes/Day/Sand|L" gives the material path before the
    // bar and the object name "SandL".
    const std::string material = key.substr(0, key.rfind('|'));
    const std::string name = material.substr(material.rfind('/') + 1) + key.substr(key.rfind('|') + 1);
    merged.Child(Obj(name).Mesh({{"shape", "compound"}, {"parts", parts}}, material));
  }
  return merged;
}

// Every name a builder passes to Mat needs an entry under each kind that uses it. Sea and Pool
// share a colour and differ in shader. The palms' Materials/Track paths are not written here.
void SceneryMaterials(std::map<std::string, std::string>& out) {
  auto put = [&out](const Theme& t, const char* what, const char* shader, const char* colour) {
    out[Mat(t, what) + ".json"] = content::JsonText(Json{{"shader", shader}, {"color", colour}});
  };
  for (const ThemeEntry& e : kThemes) {
    const Theme& t = e.theme;
    put(t, "Sea", "sea", t.sea);
    put(t, "Pool", "water", t.sea);
    put(t, "Deck", "lit", t.deck);
    switch (e.kind) {
      case Kind::Day:
        put(t, "Sand", "lit", "#f5dca0");
        put(t, "Cloud", "unlit", "#ffffff");
        break;
      case Kind::Sunset:
        put(t, "Sand", "lit", "#f0c890");
        put(t, "Rock", "lit", "#9a5e50");
        put(t, "Cloud", "unlit", "#ffd0b8");
        break;
      case Kind::Night:
        put(t, "Tower", "lit", "#34406e");
        put(t, "Window", "unlit", "#ffd86a");
        put(t, "Beacon", "unlit", "#ff4a5a");
        put(t, "Lamp", "unlit", "#fff0a8");
        break;
      case Kind::Candy:
        put(t, "RingPink", "lit", "#ff5fb4");
        put(t, "RingMint", "lit", "#5ff0c0");
        put(t, "RingLemon", "lit", "#fff06a");
        put(t, "Stick", "lit", "#ffffff");
        put(t, "Cloud", "unlit", "#fff4fb");
        break;
    }
  }
}

}  // namespace levelgen
