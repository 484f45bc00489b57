/*
 * Checks generated race content and returns the faults as readable strings; an empty list means
 * nothing was found. CheckContent is the entry that ties it together: it gathers colours from the
 * material files for CheckSlideContrast, then parses the stage prefabs and runs CheckStartGrid and
 * CheckPads on them. The stage checks walk the JSON object tree and read positions as stored,
 * relative to the parent object. No state is kept between calls.
 */
#include "tools/levelgen/Rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "tools/levelgen/Throw.h"

namespace levelgen {

using engine::Json;

namespace {

// Converts "#rrggbb" to CIE L*a*b*, where straight-line distance roughly follows how different two
// colours look. Text of another shape counts as black.
std::array<double, 3> Lab(const std::string& hex) {
  unsigned r = 0, g = 0, b = 0;
  // A partial scan may already have filled r or g, so all three are reset together.
  if (hex.size() != 7 || hex[0] != '#' || std::sscanf(hex.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3) r = g = b = 0;
  // Undoes the sRGB transfer curve, since the XYZ matrix needs linear light: 0x80 is 0.502 encoded
  // but about 0.216 linear.
  auto linear = [](unsigned c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double R = linear(r), G = linear(g), B = linear(b);
  // sRGB to XYZ, relative to the D65 white.
  const double x = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
  const double y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
  const double z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
  // The straight segment replaces the cube root near zero, where its slope grows without bound;
  // both give about 0.207 at the switch. For black f is 16/116, which makes L exactly 0.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

std::string Fixed(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.2f", v);
  return s;
}

// Returns the first component of that type, or null. The pointer refers into the object, so it is
// valid only while that JSON lives unchanged.
const Json* Component(const Json& object, const char* type) {
  if (object.contains("components"))
    for (const Json& c : object["components"])
      if (c.value("type", "") == type) return &c;
  return nullptr;
}

// Visits a parent before its children, passing the same callable down so that its captures build
// up over the whole tree.
template <class F>
void Walk(const Json& object, F&& visit) {
  visit(object);
  if (object.contains("children"))
    for (const Json& child : object["children"]) Walk(child, visit);
}

// Local position on one axis (0 x, 1 y, 2 z), with no parent offset added; a missing transform or
// position reads as 0.
double At(const Json& object, int axis) {
  const Json* p = object.contains("transform") ? &object["transform"] : nullptr;
  return p && p->contains("position") ? (*p)["position"][static_cast<size_t>(axis)].get<double>() : 0.0;
}

std::string ColourOf(const std::string& materialText) {
  const Json m = Json::parse(materialText, nullptr, false);
  return m.is_object() ? m.value("color", "") : "";
}

}  // namespace

double ColourDistance(const std::string& a, const std::string& b) {
  const auto p = Lab(a), q = Lab(b);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Compares slides with the other colours, not with one another. A distance equal to the minimum
// passes, and one slide can be reported several times.
std::vector<std::string> CheckSlideContrast(const std::vector<std::string>& slides,
                                            const std::vector<std::string>& mustContrast) {
  std::vector<std::string> problems;
  for (size_t i = 0; i < slides.size(); ++i)
    for (const std::string& other : mustContrast)
      if (const double d = ColourDistance(slides[i], other); d < kMinSlideContrast)
        problems.push_back("slide colour " + std::to_string(i + 1) + " " + slides[i] + " is only " + Fixed(d) + " from " +
                           other + " (at least " + Fixed(kMinSlideContrast) + ")");
  return problems;
}

std::vector<std::string> CheckStartGrid(const Json& stage) {
  struct Racer {
    std::string name;
    double z;
  };
  std::vector<Racer> racers;
  Walk(stage, [&](const Json& object) {
    if (!object.contains("children")) return;
    for (const Json& child : object["children"])
      if (Component(child, "PlayerMovement") || Component(child, "EnemyMovement")) {
        // The racer is the parent of the object holding the movement component, so its name and z
        // are taken. Returning at the first match keeps it from being listed twice.
        racers.push_back({object.value("name", "?"), At(object, 2)});
        return;
      }
  });
  std::vector<std::string> problems;
  for (size_t i = 0; i < racers.size(); ++i)
    for (size_t j = i + 1; j < racers.size(); ++j)
      if (std::abs(racers[i].z - racers[j].z) < kMinGridGap)
        problems.push_back(racers[i].name + " and " + racers[j].name + " start level (z " + Fixed(racers[i].z) + " and " +
                           Fixed(racers[j].z) + ")");
  return problems;
}

// Pad positions are local to the finish area, whose z = 0 is treated as the ramp's lip, so they
// compare directly with throw distances.
std::vector<std::string> CheckPads(const Json& stage) {
  const Json* ramp = nullptr;
  const Json* area = nullptr;
  const Json* player = nullptr;
  Walk(stage, [&](const Json& object) {
    if (object.value("name", "") == "FinalRamp") ramp = &object;
    if (Component(object, "FinishEnvi")) area = &object;
    if (const Json* p = Component(object, "PlayerMovement")) player = p;
  });
  if (!ramp || !area || !player) return {"no final ramp, finish area or player to lay the pads against"};
  const Json* mesh = Component(*ramp, "MeshFilter");
  if (!mesh) return {"the final ramp has no mesh"};
  const double lipY = At(*ramp, 1) + (*mesh)["mesh"].value("height", 0.0) + 0.02;
  const double slowest = ThrowDistance(player->value("minSpeed", 0.0), lipY);
  const double furthest = ThrowDistance(player->value("maxSpeed", 0.0), lipY);

  struct Pad {
    double z0, z1;
    int multiply;
  };
  std::vector<Pad> pads;
  std::vector<std::string> problems;
  for (const Json& child : area->value("children", Json::array())) {
    const Json* m = Component(child, "Multiplier");
    const Json* box = Component(child, "BoxCollider");
    if (!m || !box) continue;
    // A pad centred at z 10 with a box 8 long covers 6 to 14.
    const double z = At(child, 2), half = (*box)["size"][2].get<double>() / 2;
    pads.push_back({z - half, z + half, m->value("multiply", 0)});
    // The pad's "×N" must lie inside its own top: pads never overlap, so neither do their marks.
    const double halfWidth = (*box)["size"][0].get<double>() / 2;
    for (const Json& mark : child.value("children", Json::array())) {
      // Its bars are unit boxes placed in one merged mesh per colour: [position, rotation, scale].
      bool outside = false;
      for (const Json& layer : mark.value("children", Json::array())) {
        const Json* filter = Component(layer, "MeshFilter");
        if (!filter || !(*filter)["mesh"].contains("parts")) continue;
        for (const Json& part : (*filter)["mesh"]["parts"])
          for (const Json& at : part["at"]) {
            // The rotation fills indexes 3 to 6, so the scale starts at 7.
            const double sx = at[7].get<double>(), sz = at[9].get<double>();
            const bool turned = std::abs(at[4].get<double>()) > 1e-3;
            // A turned bar is given half its diagonal both ways, which bounds it at any angle
            // about the vertical: 3 by 4 gives 2.5, against 1.5 and 2 unturned.
            const double hx = turned ? std::hypot(sx, sz) / 2 : sx / 2, hz = turned ? hx : sz / 2;
            const double bx = At(mark, 0) + At(layer, 0) + at[0].get<double>(), bz = At(mark, 2) + At(layer, 2) + at[2].get<double>();
            outside = outside || std::abs(bx) + hx > halfWidth || std::abs(bz) + hz > half;
          }
      }
      if (outside) problems.push_back("the x" + std::to_string(m->value("multiply", 0)) + " pad's mark reaches beyond the pad");
    }
  }
  // Must come before front() and back(), which are undefined on an empty vector.
  if (pads.empty()) return {"no pads"};
  // The checks below compare neighbours, so they need the pads ordered by distance.
  std::sort(pads.begin(), pads.end(), [](const Pad& a, const Pad& b) { return a.z0 < b.z0; });

  auto name = [](const Pad& p) { return "the x" + std::to_string(p.multiply) + " pad"; };
  if (pads.front().z0 > 0) problems.push_back("water between the lip and " + name(pads.front()));
  // The last pad must run 5 m beyond the longest throw: for 60 m it has to reach 65.
  if (pads.back().z1 < furthest + 5)
    problems.push_back(name(pads.back()) + " ends " + Fixed(pads.back().z1) + " m past the lip, short of the furthest throw at " +
                       Fixed(furthest) + " m");
  for (size_t i = 0; i < pads.size(); ++i) {
    // A positive difference is a gap, a negative one an overlap; up to 1 cm is tolerated.
    if (i > 0 && std::abs(pads[i].z0 - pads[i - 1].z1) > 0.01)
      problems.push_back("a gap or overlap of " + Fixed(pads[i].z0 - pads[i - 1].z1) + " m before " + name(pads[i]));
    if (i > 0 && pads[i].multiply <= pads[i - 1].multiply) problems.push_back(name(pads[i]) + " is further than " + name(pads[i - 1]));
    // A pad must share some length with the throw range. With throws from 12 to 60 m, a pad from 4
    // to 12 is reported, while one from 4 to 12.5 passes.
    if (pads[i].z1 <= slowest || pads[i].z0 >= furthest)
      problems.push_back(name(pads[i]) + " (" + Fixed(pads[i].z0) + " to " + Fixed(pads[i].z1) +
                         " m) is out of reach: throws come down from " + Fixed(slowest) + " to " + Fixed(furthest) + " m");
  }
  return problems;
}

std::vector<std::string> CheckContent(const std::map<std::string, std::string>& files,
                                      const std::vector<std::string>& backdrop) {
  std::vector<std::string> slides, mustContrast = backdrop, problems;
  for (const auto& [path, text] : files) {
    // The map iterates in path order, so the slide number in a message is the file's place in that
    // order, where "10" sorts before "2".
    if (path.rfind("Materials/Slides/", 0) == 0) slides.push_back(ColourOf(text));
    if (path.rfind("Materials/Racers/", 0) == 0 || path == "Materials/Track/Stream.json" ||
        path == "Materials/Track/Arch.json") mustContrast.push_back(ColourOf(text));
  }
  for (std::string& p : CheckSlideContrast(slides, mustContrast)) problems.push_back(std::move(p));
  for (const auto& [path, text] : files) {
    if (path.rfind("Prefabs/Stages/", 0) != 0) continue;
    const Json stage = Json::parse(text, nullptr, false);
    // Both checks share one signature, so a new stage check with the same one can join this list.
    for (auto* check : {&CheckStartGrid, &CheckPads})
      for (const std::string& p : check(stage)) problems.push_back(path + ": " + p);
  }
  return problems;
}

}  // namespace levelgen
