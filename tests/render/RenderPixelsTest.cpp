#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <stb/stb_image.h>

#include "RenderFixture.h"
#include "engine/loop/Application.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShaderSources.h"
#include "engine/resources/Template.h"

using namespace engine;
using testsupport::Image;

namespace {

class RenderPixels : public testsupport::RenderFixture {};

const Json kBox = {{"shape", "box"}, {"size", {1, 1, 1}}};

TEST_F(RenderPixels, LitBoxLandsWhereTheCameraProjectsIt) {
  Camera* cam = AddCamera({0, 0, 0}, {0, 0, 0});
  auto* sun = scene().CreateObject("Sun");
  sun->GetTransform().SetEulerAngles({30, 20, 0});
  sun->AddComponent<Light>();
  MeshRenderer* box = AddMesh(kBox, Colored("lit", Color(1, 0.1f, 0.1f)), {1.2f, 0.8f, 6});
  box->GetTransform().SetEulerAngles({0, 45, 0});  // two faces towards the camera, lit differently

  const Image img = Frame();
  ASSERT_EQ(img.width, 160);
  ASSERT_EQ(img.height, 240);
  const Vec3 p = cam->WorldToScreenPoint({1.2f, 0.8f, 6});
  EXPECT_GT(p.x, 80);   // right of centre
  EXPECT_LT(p.y, 120);  // above centre (screen y grows downwards)
  EXPECT_NEAR(p.z, 6, 1e-3);
  const int cx = static_cast<int>(p.x), cy = static_cast<int>(p.y);
  EXPECT_GT(img.Share(cx - 5, cy - 5, cx + 5, cy + 5, testsupport::Reddish), 0.9);
  // Nothing red in the left half or the bottom half.
  EXPECT_EQ(img.Share(0, 0, 80, 240, testsupport::Reddish), 0);
  EXPECT_EQ(img.Share(0, 130, 160, 240, testsupport::Reddish), 0);
  // Lit: the box's faces are shaded differently, so its pixels are not one flat colour.
  const uint8_t* a = img.At(cx, cy);
  bool varied = false;
  for (int dx = -12; dx <= 12 && !varied; ++dx)
    for (int dy = -12; dy <= 12 && !varied; ++dy) {
      const uint8_t* b = img.At(std::clamp(cx + dx, 0, 159), std::clamp(cy + dy, 0, 239));
      varied = testsupport::Reddish(b[0], b[1], b[2]) && std::abs(a[0] - b[0]) > 20;
    }
  EXPECT_TRUE(varied);
}

TEST_F(RenderPixels, CameraEulerAnglesLookDownAndLeft) {
  // Euler (35, -8, 0) looks 35 degrees down and 8 degrees to the left (-x).
  AddCamera({0, 10, 0}, {35, -8, 0});
  const float down = 35 * kDegToRad, left = 8 * kDegToRad;
  const Vec3 dir(-std::sin(left) * std::cos(down), -std::sin(down), std::cos(left) * std::cos(down));
  AddMesh({{"shape", "sphere"}, {"radius", 0.3}}, Colored("unlit", Color(0, 1, 0)), Vec3(0, 10, 0) + dir * 8.0f);
  // Decoys where a wrong convention would look: up, right, and unrotated.
  AddMesh({{"shape", "sphere"}, {"radius", 0.3}}, Colored("unlit", Color(1, 0, 0)),
          Vec3(0, 10, 0) + Vec3(-dir.x, -dir.y, dir.z) * 8.0f);
  AddMesh({{"shape", "sphere"}, {"radius", 0.3}}, Colored("unlit", Color(1, 0, 0)),
          Vec3(0, 10, 0) + Vec3(-dir.x, dir.y, dir.z) * 8.0f);

  const Image img = Frame();
  EXPECT_GT(img.Share(75, 115, 85, 125, testsupport::Greenish), 0.9);
  EXPECT_EQ(img.Share(60, 100, 100, 140, testsupport::Reddish), 0);
}

TEST_F(RenderPixels, RenderScaleHalvesTheTargetAndStillFillsTheWindow) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  // A wall: green on the left half of the view, blue on the right.
  AddMesh({{"shape", "box"}, {"size", {20, 40, 1}}}, Colored("unlit", Color(0, 1, 0)), {-10, 0, 5});
  AddMesh({{"shape", "box"}, {"size", {20, 40, 1}}}, Colored("unlit", Color(0, 0, 1)), {10, 0, 5});
  RenderResolution::SetScale(0.5f);  // as game code sets it; the renderer follows
  renderer->CaptureWindowNextFrame();

  const Image img = Frame();
  EXPECT_EQ(img.width, 80);
  EXPECT_EQ(img.height, 120);
  EXPECT_EQ(renderer->TargetWidth(), RenderResolution::Width());
  EXPECT_EQ(renderer->TargetHeight(), RenderResolution::Height());
  int ww = 0, wh = 0;
  const auto& window = renderer->WindowPixels(ww, wh);
  ASSERT_EQ(ww, 160);
  ASSERT_EQ(wh, 240);
  const Image shown{ww, wh, window};
  // Scaled up, not drawn into a corner: each half of the window holds its colour to the edges.
  EXPECT_GT(shown.Share(0, 0, 76, 240, testsupport::Greenish), 0.98);
  EXPECT_GT(shown.Share(84, 0, 160, 240, testsupport::Bluish), 0.98);

  renderer->SetResolution(40, 60);
  EXPECT_EQ(Frame().width, 40);
}

TEST_F(RenderPixels, ScreenshotIsAPngOfTheRenderSize) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  AddMesh(kBox, Colored("unlit", Color(1, 0, 0)), {0, 0, 4});
  renderer->SetRenderScale(0.5f);
  Frame();
  const std::string path = testsupport::FreshDir("shots") + "/deep/shot.png";
  ASSERT_TRUE(Screenshot::Capture(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), 33u);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  auto be32 = [&](size_t at) { return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]; };
  EXPECT_EQ(be32(16), 80);
  EXPECT_EQ(be32(20), 120);
}

TEST_F(RenderPixels, RunEndAndNamedRequestsWriteScreenshots) {
  EngineConfig config;
  config.screenshotDir = testsupport::FreshDir("shots");
  config.frames = 3;
  Boot(120, 160, config);
  AddCamera({0, 0, 0}, {0, 0, 0});
  Screenshot::RequestNamed("Menu");
  eng->Run();
  eng.reset();  // the renderer goes with the engine
  EXPECT_TRUE(std::filesystem::exists(config.screenshotDir + "/frame-2.png"));
  EXPECT_TRUE(std::filesystem::exists(config.screenshotDir + "/Menu.png"));
}

TEST_F(RenderPixels, ShotsForTheScreenshotFolderAreTheWindowsPicture) {
  EngineConfig config;
  config.screenshotDir = testsupport::FreshDir("window-shots");
  Boot(160, 240, config);
  AddCamera({0, 0, 0}, {0, 0, 0});
  AddMesh({{"shape", "box"}, {"size", {20, 40, 1}}}, Colored("unlit", Color(0, 1, 0)), {-10, 0, 5});
  AddMesh({{"shape", "box"}, {"size", {20, 40, 1}}}, Colored("unlit", Color(0, 0, 1)), {10, 0, 5});
  RenderResolution::SetScale(0.5f);  // the adaptive resolution has dropped the 3D scene's size
  Frame();
  ASSERT_EQ(renderer->TargetWidth(), 80);
  Screenshot::RequestNamed("Scaled");
  eng->RunFrames(1);
  std::ifstream in(config.screenshotDir + "/Scaled.png", std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  const Image shot{w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(pixels);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 240);
  EXPECT_GT(shot.Share(0, 0, 76, 240, testsupport::Greenish), 0.98) << "scaled up to fill the window";
  EXPECT_GT(shot.Share(84, 0, 160, 240, testsupport::Bluish), 0.98);
}

TEST_F(RenderPixels, ReplacedMaterialChangesOnlyItsRenderer) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  MeshRenderer* left = AddMesh(kBox, Materials::Load("Materials/Slide1"), {-1.2f, 0, 5});
  MeshRenderer* right = AddMesh(kBox, Materials::Load("Materials/Slide1"), {1.2f, 0, 5});
  ASSERT_EQ(left->SharedMaterial(), right->SharedMaterial());
  ASSERT_EQ(left->SharedMaterial()->name, "Materials/Slide1");

  left->SetMaterial(Colored("unlit", Color(1, 0, 0)));
  right->Material()->color = Color(0, 1, 0);  // its own copy: the shared one stays blue
  MeshRenderer* third = AddMesh(kBox, Materials::Load("Materials/Slide1"), {0, -1.6f, 5});

  const Image img = Frame();
  const Camera* cam = Camera::Main();
  auto share = [&](Vec3 at, auto test) {
    const Vec3 p = cam->WorldToScreenPoint(at);
    return img.Share(int(p.x) - 3, int(p.y) - 3, int(p.x) + 3, int(p.y) + 3, test);
  };
  EXPECT_GT(share({-1.2f, 0, 4.5f}, testsupport::Reddish), 0.9);
  EXPECT_GT(share({1.2f, 0, 4.5f}, testsupport::Greenish), 0.5);
  EXPECT_GT(share({0, -1.6f, 4.5f}, testsupport::Bluish), 0.5);
  EXPECT_EQ(third->SharedMaterial()->color, Materials::Load("Materials/Slide1")->color);
}

TEST_F(RenderPixels, MissingMaterialWarnsOnceAndDrawsMagenta) {
  LogCapture log;
  AddCamera({0, 0, 0}, {0, 0, 0});
  AddMesh(kBox, Materials::Load("Materials/DoesNotExist"), {-1, 0, 4});
  AddMesh(kBox, Materials::Load("Materials/DoesNotExist"), {1, 0, 4});
  const Image img = Frame();
  Frame();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("DoesNotExist"));
  const Vec3 p = Camera::Main()->WorldToScreenPoint({-1, 0, 3.5f});
  EXPECT_GT(img.Share(int(p.x) - 3, int(p.y) - 3, int(p.x) + 3, int(p.y) + 3, testsupport::Magenta), 0.9);
}

TEST_F(RenderPixels, CulledAndHiddenRenderersCostNoDraws) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  for (int i = 0; i < 10; ++i) AddMesh(kBox, Materials::Load("Materials/Slide1"), {(float(i) - 5) * 0.8f, 0, 14});
  MeshRenderer* behind = AddMesh(kBox, Materials::Load("Materials/Slide2"), {0, 0, -8});
  MeshRenderer* hidden = AddMesh(kBox, Materials::Load("Materials/Slide3"), {0, 2, 8});
  hidden->GetObject().SetActive(false);
  Frame();
  EXPECT_EQ(renderer->Stats().culledRenderers, 1);
  EXPECT_EQ(renderer->Stats().visibleRenderers, 10);
  // Ten boxes of one mesh and material: one instanced draw.
  EXPECT_EQ(renderer->Stats().drawCalls, 1);
  behind->GetTransform().SetPosition({0, 0, 8});  // moved by code: bounds follow
  Frame();
  EXPECT_EQ(renderer->Stats().visibleRenderers, 11);
}

TEST_F(RenderPixels, BlobShadowDarkensTheSurfaceBelowACaster) {
  AddCamera({0, 6, -4}, {50, 0, 0});
  AddMesh({{"shape", "plane"}, {"size", {20, 20}}}, Colored("unlit", Color(1, 1, 1)), {0, 0, 4});
  MeshRenderer* ball = AddMesh({{"shape", "sphere"}, {"radius", 0.5}}, Colored("unlit", Color(1, 0, 0)), {0, 1.5f, 4});
  Image before = Frame();
  ball->castShadow = true;
  Image after = Frame();
  EXPECT_EQ(renderer->Stats().shadows, 1);
  const Vec3 p = Camera::Main()->WorldToScreenPoint({0, 0, 4});
  const uint8_t* b = before.At(int(p.x), int(p.y));
  const uint8_t* a = after.At(int(p.x), int(p.y));
  EXPECT_GT(b[1], 240);       // white floor
  EXPECT_LT(a[1], b[1] - 40);  // darker under the ball
}

}  // namespace

namespace {

TEST_F(RenderPixels, ScreenPointsAndRaysAgree) {
  Camera* cam = AddCamera({2, 5, -3}, {20, 15, 0});
  const Vec3 world(3, 2, 9);
  const Vec3 screen = cam->WorldToScreenPoint(world);
  const Ray ray = cam->ScreenPointToRay(Vec2(screen));
  EXPECT_LT(glm::length(glm::cross(ray.direction, Normalized(world - ray.origin))), 1e-3f);
  EXPECT_LT(glm::distance(cam->ScreenToWorldPoint(screen), world), 1e-2f);
  // The screen centre looks straight along the camera's forward.
  const Ray centre = cam->ScreenPointToRay({80, 120});
  EXPECT_GT(glm::dot(centre.direction, cam->GetTransform().Forward()), 0.9999f);
}

TEST_F(RenderPixels, TestSceneTemplateLoadsCleanlyAndShowsSkyAndSlide) {
  LogCapture log;
  auto scene = Resources::LoadTemplate("Scenes/RenderTest");
  ASSERT_TRUE(scene);
  scene->Instantiate(this->scene());
  const Image img = Frame();
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
  EXPECT_GT(renderer->Stats().shadows, 0);
  EXPECT_GT(img.Share(0, 0, 160, 10, [](int r, int g, int b) { return b > 200 && b > r; }), 0.9);  // sky on top
}

// Untextured materials draw with a variant that fetches no texel; a material with a
// texture must still get the textured one: a missing texture shows as magenta.
TEST_F(RenderPixels, OnlyMaterialsWithATextureSampleOne) {
  struct Case {
    const char* shader;
    const char* texture;
    bool magenta;
  } cases[] = {{"unlit", "", false},  {"unlit", "Textures/NoSuchTexture", true},
               {"lit", "", false},    {"lit", "Textures/NoSuchTexture", true},
               {"stream", "", false}, {"stream", "Textures/NoSuchTexture", true}};
  for (const Case& c : cases) {
    Boot();
    AddCamera({0, 0, 0}, {0, 0, 0});
    scene().CreateObject("Sun")->AddComponent<Light>();
    MaterialHandle m = Colored(c.shader, Color(1, 1, 1));
    m->texture = c.texture;
    AddMesh({{"shape", "box"}, {"size", {20, 40, 1}}}, m, {0, 0, 5});
    const Image img = Frame();
    // Lit shading tints and darkens, so the colours are judged by how green compares.
    const double magenta = img.Share(60, 100, 100, 140, [](int r, int g, int b) { return r > 2 * g + 40 && b > 2 * g + 40; });
    const double white = img.Share(60, 100, 100, 140, [](int r, int g, int b) {
      return g > 80 && std::abs(r - g) < 60 && std::abs(b - g) < 60;
    });
    EXPECT_EQ(magenta > 0.9, c.magenta) << c.shader << " '" << c.texture << "'";
    EXPECT_EQ(white > 0.9, !c.magenta) << c.shader << " '" << c.texture << "'";
  }
}

// A long mesh is drawn in chunks, and only those in view are sent: what the camera
// sees must still be whole, wherever the object stands and however it is turned.
TEST_F(RenderPixels, ChunksOfALongMeshOutOfViewAreLeftOutAndTheRestIsWhole) {
  for (float yaw : {0.0f, 90.0f, 180.0f, -90.0f}) {
    Boot();
    Camera* cam = AddCamera({0, 0, 0}, {20, 0, 0});
    cam->farClip = 60;
    // 2 x 64 x 64 triangles, 200 m long, under the camera's line of sight.
    MeshRenderer* strip = AddMesh({{"shape", "plane"}, {"size", {6, 200}}, {"subdivisions", 64}},
                                  Colored("unlit", Color(0, 1, 0)), Vec3(0));
    strip->GetTransform().SetEulerAngles({0, yaw, 0});
    // Bring the strip under the camera: the camera sits over a point 20 m into it.
    const Vec3 along = strip->GetTransform().Rotation() * Vec3(0, 0, 1);
    strip->GetTransform().SetPosition(Vec3(0, -1, 0) + along * 80.0f);
    const Image img = Frame();
    const RenderStats& stats = renderer->Stats();
    SCOPED_TRACE(yaw);
    EXPECT_GT(stats.culledChunks, 0);
    EXPECT_LT(stats.triangles, 2 * 64 * 64);
    // The strip below the horizon, in the middle of the view, is green and unbroken.
    EXPECT_GT(img.Share(70, 150, 90, 240, testsupport::Greenish), 0.99);
  }
}

// Scenes without fog draw with variants that skip it; with fog on, far surfaces
// still fade to the fog colour (here green over a red wall) whatever their shader.
TEST_F(RenderPixels, FogTintsFarSurfacesOnlyWhenOn) {
  for (bool fog : {true, false})
    for (const char* shader : {"lit", "unlit"}) {
      Boot();
      RenderSettings& env = RenderSettings::Current();
      env.fog = fog;
      env.fogColor = Color(0, 1, 0, 1);
      env.fogStart = 0;
      env.fogEnd = 40;
      AddCamera({0, 0, 0}, {0, 0, 0});
      scene().CreateObject("Sun")->AddComponent<Light>();
      AddMesh({{"shape", "box"}, {"size", {200, 200, 1}}}, Colored(shader, Color(1, 0, 0)), {0, 0, 30});
      const Image img = Frame();
      SCOPED_TRACE(std::string(shader) + (fog ? " with fog" : " without"));
      EXPECT_EQ(img.Share(60, 100, 100, 140, [](int r, int g, int) { return g > 80 && g > r / 2; }) > 0.9, fog);
      EXPECT_EQ(img.Share(60, 100, 100, 140, testsupport::Reddish) > 0.9, !fog);
    }
}

}  // namespace

namespace {

// The slide's running water: its ripples move from frame to frame, and unlike
// the pool's water it never foams around what stands in it, even under a
// camera that asks for depth effects.
TEST_F(RenderPixels, StreamWaterMovesOverTimeWithoutACopyOfTheSceneDepth) {
  Camera* cam = AddCamera({0, 3, -2}, {45, 0, 0});
  cam->depthTextureMode = Camera::kDepth;
  auto* sun = scene().CreateObject("Sun");
  sun->GetTransform().SetEulerAngles({50, 0, 0});
  sun->AddComponent<Light>();
  AddMesh({{"shape", "plane"}, {"size", {6, 12}}}, Colored("stream", Color(0.36f, 0.78f, 0.96f)), {0, 0, 4});

  AddMesh({{"shape", "box"}, {"size", {0.3, 0.3, 0.3}}}, Colored("lit", Color(1, 0, 0)), {1.1f, 0, 1});
  const Image first = Frame();
  EXPECT_EQ(renderer->Stats().foamCasters, 0);
  EXPECT_GT(first.Share(40, 100, 120, 200, testsupport::Bluish), 0.5) << "water, crests aside";
  Image later;
  for (int i = 0; i < 10; ++i) later = Frame();
  int changed = 0;
  for (int y = 100; y < 200; ++y)
    for (int x = 40; x < 120; ++x) changed += std::abs(first.At(x, y)[0] - later.At(x, y)[0]) > 6;
  EXPECT_GT(changed, 80 * 100 / 10) << "the ripples travel";

  AddMesh({{"shape", "plane"}, {"size", {1, 1}}}, Colored("water", Color(0.2f, 0.7f, 0.9f)), {1.1f, 0.01f, 1});
  Frame();
  EXPECT_EQ(renderer->Stats().foamCasters, 1) << "the pool's water still foams around the box";
}

// Surfaces that name one text share its program, and each draws its own look.
const shaders::Source kTwoLooks = {"two looks", shaders::kUnlit.vertex,
                                   "uniform float uLook;\n"
                                   "out vec4 fragColor;\n"
                                   "void main() { fragColor = uLook < 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 1.0, 0.0, 1.0); }\n"};

TEST_F(RenderPixels, SurfacesSharingATextShareOneProgramAndKeepTheirLooks) {
  Material::RegisterSurfaceShader("look red", {&kTwoLooks, ShaderKind::Lit, false, 0});
  Material::RegisterSurfaceShader("look green", {&kTwoLooks, ShaderKind::Lit, false, 1});
  AddCamera({0, 0, 0}, {0, 0, 0});
  AddMesh(kBox, Colored("lit", Color(0, 0, 1)), {0, -1.6f, 5});
  const int before = (Frame(), renderer->Stats().programs);
  AddMesh(kBox, Colored("look red", Color(1, 1, 1)), {-1.2f, 0, 5});
  AddMesh(kBox, Colored("look green", Color(1, 1, 1)), {1.2f, 0, 5});
  const Image img = Frame();
  EXPECT_EQ(renderer->Stats().programs, before + 1);
  const Camera* cam = Camera::Main();
  auto share = [&](Vec3 at, auto test) {
    const Vec3 p = cam->WorldToScreenPoint(at);
    return img.Share(int(p.x) - 3, int(p.y) - 3, int(p.x) + 3, int(p.y) + 3, test);
  };
  EXPECT_GT(share({-1.2f, 0, 4.5f}, testsupport::Reddish), 0.9);
  EXPECT_GT(share({1.2f, 0, 4.5f}, testsupport::Greenish), 0.9);
}

// A look first met out of view is drawn ahead, clipped away: a software rasteriser
// builds its code in a frame of the menu instead of the race frame that first shows it.
TEST_F(RenderPixels, ALookOutOfViewIsDrawnAheadOfItsFirstSightWithoutAPixel) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  AddMesh(kBox, Colored("lit", Color(0, 0, 1)), {0, 0, 5});
  const Image alone = Frame();
  const int programs = renderer->Stats().programs, draws = renderer->Stats().drawCalls;
  MaterialHandle glass = Colored("unlit", Color(0, 1, 0, 0.5f));
  glass->queue = Material::kFirstBlendedQueue;
  AddMesh(kBox, Colored("unlit", Color(1, 0, 0)), {0, 0, -5});  // behind the camera
  AddMesh(kBox, glass, {0, 0, -6});
  AddMesh(kBox, Colored("unlit", Color(1, 1, 0)), {0, 0, -7});  // the red box's look again

  const Image first = Frame();
  EXPECT_EQ(renderer->Stats().looksWarmed, 1);
  EXPECT_EQ(renderer->Stats().programs, programs + 1);
  EXPECT_EQ(renderer->Stats().drawCalls, draws);
  EXPECT_EQ(first.rgba, alone.rgba);
  EXPECT_EQ((Frame(), renderer->Stats().looksWarmed), 1);  // the blended one
  EXPECT_EQ((Frame(), renderer->Stats().looksWarmed), 0);  // all three are known now

  // A frame that shows a look for the first time already pays for building it: it warms none.
  MaterialHandle tinted = Colored("lit", Color(1, 1, 1, 0.5f));
  tinted->queue = Material::kFirstBlendedQueue;
  AddMesh(kBox, tinted, {1.5f, 0, 5});
  AddMesh(kBox, Colored("ui", Color(1, 0, 1)), {0, 0, -8});  // no depth test: another look
  EXPECT_EQ((Frame(), renderer->Stats().looksWarmed), 0);
  EXPECT_EQ((Frame(), renderer->Stats().looksWarmed), 1);
}

}  // namespace
