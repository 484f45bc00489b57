// On Mesa's software rasteriser the vertex stage hands the fragment stage's
// uniforms over as flat outputs: the rewritten stages must say the same thing,
// compile, and keep every uniform the renderer sets.

#include "engine/render/FlatUniforms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"

using namespace engine;

namespace {
// Declares uShared itself, so a fragment stage that also declares it makes both stages want the
// same uniform. Its single main is what lets the rewrite go ahead.
const char* const kVertex =
    "in vec3 aPosition;\n"
    "uniform vec3 uShared;\n"
    "void main() { gl_Position = vec4(aPosition + uShared, 1.0); }\n";

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }
}  // namespace

// Works on text alone, without a GL context. The fragment source mixes declarations that move to
// the vertex stage with ones that must stay, and uTime's odd spacing checks that the match does
// not depend on exact blanks.
TEST(FlatUniforms, PlainUniformsTravelFromTheVertexStage) {
  const StageSources s = HandUniformsToFragments(kVertex,
                                                 "uniform vec4 uColor;\n"
                                                 "  uniform   float uTime ;\n"
                                                 "uniform vec3 uShared;\n"
                                                 "uniform sampler2D uTexture;\n"
                                                 "uniform vec4 uBoxes[16];\n"
                                                 "uniform bool uOn;\n"
                                                 "uniform vec3 uA; uniform vec3 uB;\n"
                                                 "out vec4 fragColor;\n"
                                                 "void main() { fragColor = uColor * uTime; }\n");
  // The macro lets the fragment body go on reading uColor while the value really comes from
  // flat_uColor, and the vertex stage has to assign that output from the real uniform. Missing
  // either half, the pixels would read an undefined value or the old uniform.
  for (const char* name : {"uColor", "uTime", "uShared"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Has(s.fragment, std::string("#define ") + name + " flat_" + name + "\n"));
    EXPECT_TRUE(Has(s.vertex, std::string(" flat_") + name + " = " + name + ";"));
  }
  EXPECT_TRUE(Has(s.vertex, "uniform vec4 uColor;\nflat out vec4 flat_uColor;\n"));
  EXPECT_TRUE(Has(s.fragment, "flat in float flat_uTime;\n"));
  // The vertex stage's own declaration serves: a second one would not compile.
  EXPECT_EQ(s.vertex.find("uniform vec3 uShared;"), s.vertex.rfind("uniform vec3 uShared;"));
  // Samplers, arrays, booleans and lines holding more than one declaration stay uniforms.
  for (const char* kept : {"uniform sampler2D uTexture;\n", "uniform vec4 uBoxes[16];\n", "uniform bool uOn;\n",
                           "uniform vec3 uA; uniform vec3 uB;\n"})
    EXPECT_TRUE(Has(s.fragment, kept)) << kept;
  EXPECT_TRUE(Has(s.fragment, "void main() { fragColor = uColor * uTime; }"));
  // The stage's own main becomes an ordinary function, which frees the name main for another entry
  // point.
  EXPECT_TRUE(Has(s.vertex, "void VertexStage() {"));
}

// The rewrite is all or nothing: both strings must come back identical, since changing one stage
// alone would leave inputs and outputs that do not match at link time.
TEST(FlatUniforms, StagesItCannotRewriteStayAsTheyAre) {
  const std::string fragment = "uniform vec4 uColor;\nout vec4 c;\nvoid main() { c = uColor; }\n";
  const std::string noMain = "void other() {}\n";
  // The second main sits in a block that is compiled only if X is defined, yet the pair must still
  // be left alone: the decision rests on the text, not on preprocessing it.
  const std::string twoMains = "void main() {}\n#ifdef X\nvoid main() {}\n#endif\n";
  const std::string noUniforms = "out vec4 c;\nvoid main() { c = vec4(1.0); }\n";
  for (const auto& [vertex, frag] : {std::pair{noMain, fragment}, std::pair{twoMains, fragment},
                                     std::pair{std::string(kVertex), noUniforms}}) {
    const StageSources s = HandUniformsToFragments(vertex, frag);
    EXPECT_EQ(s.vertex, vertex);
    EXPECT_EQ(s.fragment, frag);
  }
}

// Compiling a program needs a current GL context, which the fixture's SetUp provides by booting an
// engine with a renderer.
class FlatUniformsOnDriver : public testsupport::RenderFixture {};

// Every engine program, rewritten, compiles and links on the test driver and
// still has the uniforms its pixels read (the renderer sets them by name).
TEST_F(FlatUniformsOnDriver, EngineProgramsCompileWithTheirUniforms) {
  struct Case {
    const shaders::Source* source;
    std::vector<const char*> reads;
  };
  const Case cases[] = {
      {&shaders::kLit, {"uColor", "uLightDir", "uLightColor", "uAmbientSky", "uAmbientGround"}},
      {&shaders::kUnlit, {"uColor"}},
      {&shaders::kWater, {"uColor", "uTime", "uLightDir", "uLightColor", "uAmbientSky", "uFoamCount"}},
      {&shaders::kSea, {"uColor", "uTime", "uLightColor", "uAmbientSky"}},
      {&shaders::kStream, {"uColor", "uTime", "uLightDir", "uLightColor", "uAmbientSky"}},
      {&shaders::kBoost, {"uColor", "uTime"}},
      {&shaders::kMarkings, {"uColor", "uTime", "uLightDir", "uLightColor", "uAmbientSky", "uAmbientGround", "uLook"}},
      {&shaders::kQuad, {"uColor"}},
      {&shaders::kSky, {"uSkyTop", "uSkyBottom"}},
  };
  // Nine sources times three define strings give 27 programs, the empty string being the variant
  // with no define.
  for (const Case& c : cases)
    for (const char* defines : {"", shaders::kTexturedDefine, shaders::kNoFogDefine}) {
      SCOPED_TRACE(std::string(c.source->name) + " " + defines);
      // The defines go in front of the fragment text before the rewrite, so the rewrite sees the
      // same variant the driver compiles.
      const StageSources s = HandUniformsToFragments(c.source->vertex, defines + std::string(c.source->fragment));
      const auto program = ShaderProgram::Compile(c.source->name, s.vertex, s.fragment, false);
      ASSERT_NE(program, nullptr);
      const ShaderUniforms& u = program->U();
      const std::pair<const char*, int> locations[] = {
          {"uColor", u.color},         {"uLightDir", u.lightDir},     {"uLightColor", u.lightColor},
          {"uAmbientSky", u.ambientSky}, {"uAmbientGround", u.ambientGround}, {"uTime", u.time},
          {"uSkyTop", u.skyTop},       {"uSkyBottom", u.skyBottom},   {"uFoamCount", u.foamCount},
          {"uLook", u.look}};
      // A name is checked only if locations has a row for it, so a new entry in reads needs a row
      // there too.
      for (const char* name : c.reads)
        for (const auto& [known, location] : locations)
          if (std::string(known) == name) {
            // GL locations start at 0, and -1 means the linked program has no such active uniform.
            // A linker may drop a uniform nothing reads, so this also shows that the value still
            // reaches the output through the vertex stage.
            EXPECT_GE(location, 0) << name;
          }
    }
}
