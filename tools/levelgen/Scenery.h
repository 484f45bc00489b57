#pragma once
// The settings a level is raced in (sky, light, water, what stands around the
// slide) and the scenery that makes each one read as what it is.

#include <map>
#include <string>
#include <vector>

#include "tools/levelgen/Obj.h"

namespace levelgen {

struct Theme {
  const char* name;
  const char *skyTop, *skyBottom, *fog, *ambientSky, *ambientGround, *sun;
  double sunIntensity, fogStart, fogEnd;
  const char *sea, *deck;  // the water round the slide and the pool, the pool's deck
};

/// Five levels in a row share a setting; the four settings take turns.
const Theme& ThemeFor(int level);

/// The sky, sun, fog and ambient light of the theme, applied when the level is shown.
Obj SettingObject(const Theme& theme);

/// Water under the whole slide and the theme's scenery beside it, from z0 to z1
/// (stage coordinates); `clearX` is how close to the centre line nothing stands.
Obj Scenery(const Theme& theme, int level, double z0, double z1, double clearX, const std::string& name);

/// Lights along both rails, for the night setting (nothing elsewhere).
/// `floor` is the slide floor's height every `segment` metres from z = 0.
Obj RailLights(const Theme& theme, const std::vector<double>& floor, double segment);

/// A palm: leaning trunk, crown and fronds, standing at (x, 0.35, z).
Obj Palm(int i, double x, double z, double lean);

/// The meshes of `tree` (any depth) as one compound mesh per material, under one
/// object with `tree`'s name and placement: static scenery in a few draw calls.
Obj Merged(const Obj& tree);

/// The themes' own materials (resource path -> file text).
void SceneryMaterials(std::map<std::string, std::string>& out);

}  // namespace levelgen
