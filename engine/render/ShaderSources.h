#pragma once
// The renderer's shader texts (without version lines), one pair per program.

namespace engine::shaders {

struct Source {
  const char* name;
  const char* vertex;
  const char* fragment;
};

extern const Source kLit;          // lambert + hemisphere ambient + soft highlight, fog
extern const Source kUnlit;        // colour (x texture), fog
/// Put before kLit's, kUnlit's, kWater's or kStream's fragment text: the variant that samples the material's texture,
/// and the one whose ApplyFog leaves the colour as it is (for scenes without fog).
extern const char* const kTexturedDefine;
extern const char* const kNoFogDefine;
extern const Source kWater;        // animated waves, sparkles and fresnel towards the sky
extern const Source kSea;          // cheap open water: drifting lines, the sky at grazing angles, no depth read
extern const Source kStream;       // water running along +z over a surface: drifting ripples, opaque, no depth read
extern const Source kBoost;       // a glowing boost strip: chevrons running downhill with the water
/// The slide's lit markings, by uLook: 0 a ramp's deck (bands across the slope, white side edges),
/// 1 a floating pad (a white rim and a moving sheen).
extern const Source kMarkings;
extern const Source kQuad;         // camera-facing billboards, blob shadows (pre-built quads)
extern const Source kSky;          // the sky gradient behind everything

}  // namespace engine::shaders
