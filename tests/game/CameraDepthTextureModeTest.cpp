#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "services/CameraDepthTextureMode.h"

using namespace engine;

namespace {

class CameraDepthTextureModeTest : public testsupport::GameFixture {
 protected:
  SceneObject* Instantiate(const Json& components) {
    std::string error;
    auto t = Template::FromJson({{"name", "Cam"}, {"components", components}}, "test", error);
    EXPECT_TRUE(t) << error;
    return t ? t->Instantiate(scene()) : nullptr;
  }
};

TEST_F(CameraDepthTextureModeTest, SetsItsCamerasModeOnCreation) {
  struct Case {
    const char* name;
    Json fields;  // the component's fields in the scene
    int cameraBefore, expected;
  };
  const Case cases[] = {
      {"depth", {{"depthTextureMode", Camera::kDepth}}, Camera::kDepthNone, Camera::kDepth},
      {"depth and normals", {{"depthTextureMode", Camera::kDepthNormals}}, Camera::kDepthNone, Camera::kDepthNormals},
      {"none by default, over the camera's own", Json::object(), Camera::kDepth, Camera::kDepthNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json mode = c.fields;
    mode["type"] = "CameraDepthTextureMode";
    SceneObject* o = Instantiate(Json::array({{{"type", "Camera"}, {"depthTextureMode", c.cameraBefore}}, mode}));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->GetComponent<Camera>()->depthTextureMode, c.expected);
    scene().Destroy(o);
    RunFrames(1);
  }
}

TEST_F(CameraDepthTextureModeTest, WithoutACameraWarnsAndChangesNothing) {
  LogCapture log;
  SceneObject* o = Instantiate(Json::array({{{"type", "CameraDepthTextureMode"}, {"depthTextureMode", 1}}}));
  ASSERT_TRUE(o);
  RunFrames(2);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("no camera"));
}

TEST_F(CameraDepthTextureModeTest, TheGamesMainCameraAsksForDepth) {
  auto main = Resources::LoadTemplate("Scenes/Main");
  ASSERT_TRUE(main);
  main->Instantiate(scene());
  ASSERT_TRUE(Camera::Main());
  EXPECT_EQ(Camera::Main()->depthTextureMode, Camera::kDepth);
}

}  // namespace
