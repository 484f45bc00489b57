#include "app/GameContent.h"

#include "engine/physics/PhysicsSettings.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderSources.h"
#include "race/TroughShape.h"

namespace {
// The slide's water and its surroundings, drawn with shaders of their own; each
// falls back to the engine's lit (or, for the glowing boost strip, unlit) look.
void RegisterSurfaceShaders() {
  using engine::Material;
  using engine::ShaderKind;
  namespace shaders = engine::shaders;
  Material::RegisterSurfaceShader("water", {&shaders::kWater, ShaderKind::Lit, true});  // foams round the racers
  Material::RegisterSurfaceShader("stream", {&shaders::kStream, ShaderKind::Lit, false});
  Material::RegisterSurfaceShader("boost", {&shaders::kBoost, ShaderKind::Unlit, false});
  Material::RegisterSurfaceShader("deck", {&shaders::kMarkings, ShaderKind::Lit, false, 0});  // one program for both
  Material::RegisterSurfaceShader("pad", {&shaders::kMarkings, ShaderKind::Lit, false, 1});
  Material::RegisterSurfaceShader("sea", {&shaders::kSea, ShaderKind::Lit, false});
}
}  // namespace

void RegisterGameContent() {
  engine::PhysicsSettings::Load("Settings/Physics").ApplyLayerNames();
  RegisterTroughShape();
  RegisterSurfaceShaders();
}
