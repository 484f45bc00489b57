// Materials name the game's own surface shaders (its water, its boost strip)
// once the game registers them; the engine's names stay the engine's.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Json.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderSources.h"

using namespace engine;

TEST(SurfaceShaders, MaterialsNameWhatTheGameRegisters) {
  const ShaderKind glass = Material::RegisterSurfaceShader("glass", {&shaders::kLit, ShaderKind::Unlit, false});
  EXPECT_GE(static_cast<int>(glass), kFirstSurfaceKind);
  // Registered again, the name keeps its kind and takes the new settings.
  EXPECT_EQ(Material::RegisterSurfaceShader("glass", {&shaders::kUnlit, ShaderKind::Lit, true}), glass);
  ASSERT_NE(Material::Surface(glass), nullptr);
  EXPECT_EQ(Material::Surface(glass)->source, &shaders::kUnlit);
  EXPECT_TRUE(Material::Surface(glass)->foams);
  EXPECT_EQ(Material::Surface(ShaderKind::Lit), nullptr);

  std::string error;
  const auto m = Material::FromJson(Json{{"shader", "glass"}}, error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->shader, glass);
  EXPECT_EQ(m->queue, Material::kQueueOpaque);
  EXPECT_STREQ(Material::ShaderName(glass), "glass");
  EXPECT_FALSE(Material::FromJson(Json{{"shader", "marble"}}, error));
  EXPECT_NE(error.find("none, "), std::string::npos) << error;  // the engine's names, then the game's
  EXPECT_NE(error.find("glass"), std::string::npos) << error;
}

TEST(SurfaceShaders, BadRegistrationsAreRefused) {
  // The engine's own name keeps the engine's shader.
  EXPECT_EQ(Material::RegisterSurfaceShader("lit", {&shaders::kUnlit, ShaderKind::Lit, false}), ShaderKind::Lit);
  EXPECT_EQ(Material::Surface(ShaderKind::Lit), nullptr);
  const SurfaceShader refused[] = {
      {nullptr, ShaderKind::Lit, false},               // no program text
      {&shaders::kLit, ShaderKind::Particle, false},   // a stand-in the renderer has no program for
  };
  for (const auto& shader : refused) {
    EXPECT_EQ(Material::RegisterSurfaceShader("mirror", shader), ShaderKind::Lit);
    ShaderKind parsed;
    EXPECT_FALSE(Material::ParseShader("mirror", parsed));
  }
}
