// The renderer draws from its scene's list of proxies, one per enabled, shown
// MeshRenderer: the list follows enabling, hiding and destroying, and a proxy
// follows its object's MeshFilter and mesh as they come, change and go.

#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"
#include "engine/platform/Log.h"
#include "engine/platform/Json.h"

using namespace engine;

namespace {

class RenderProxiesTest : public testsupport::RenderFixture {};

const Json kUnitBox = {{"shape", "box"}, {"size", {1, 1, 1}}};

std::vector<MeshRenderer*> ListedRenderers() {
  std::vector<MeshRenderer*> all = MeshRenderer::All();
  std::sort(all.begin(), all.end());
  return all;
}

std::vector<MeshRenderer*> SortedRenderers(std::vector<MeshRenderer*> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(RenderProxiesTest, TheListFollowsEnablingHidingAndDestroying) {
  const MaterialHandle red = Colored("unlit", Color(1, 0, 0));
  MeshRenderer* a = AddMesh(kUnitBox, red, {0, 0, 4});
  MeshRenderer* b = AddMesh(kUnitBox, red, {0, 0, 5});
  MeshRenderer* c = AddMesh(kUnitBox, red, {0, 0, 6});
  EXPECT_EQ(ListedRenderers(), SortedRenderers({a, b, c}));

  a->SetEnabled(false);  // the last proxy moves into the first's place
  EXPECT_EQ(ListedRenderers(), SortedRenderers({b, c}));
  c->GetObject().SetActive(false);  // the moved one leaves from its new place
  EXPECT_EQ(ListedRenderers(), SortedRenderers({b}));
  c->GetObject().SetActive(true);
  a->SetEnabled(true);
  EXPECT_EQ(ListedRenderers(), SortedRenderers({a, b, c}));

  scene().Destroy(&b->GetObject());
  eng->RunFrame();
  EXPECT_EQ(ListedRenderers(), SortedRenderers({a, c}));
  scene().Destroy(a);
  eng->RunFrame();
  EXPECT_EQ(ListedRenderers(), SortedRenderers({c}));
  c->SetEnabled(false);
  EXPECT_TRUE(MeshRenderer::All().empty());

  // A disabled renderer draws nothing, however often frames come.
  AddCamera({0, 0, 0}, {0, 0, 0});
  const testsupport::Image img = Frame();
  EXPECT_EQ(renderer->Stats().visibleRenderers, 0);
  EXPECT_EQ(img.Share(0, 0, img.width, img.height, testsupport::Reddish), 0);
}

TEST_F(RenderProxiesTest, AProxyFollowsItsObjectsMeshFilterAndMesh) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  LogCapture log;
  auto* o = scene().CreateObject("Late filter");
  o->GetTransform().SetPosition({0, 0, 4});
  o->AddComponent<MeshRenderer>()->SetMaterial(Colored("unlit", Color(1, 0, 0)));
  auto centreShare = [](const testsupport::Image& img, bool (*test)(int, int, int)) {
    return img.Share(70, 110, 90, 130, test);
  };
  EXPECT_GT(centreShare(Frame(), testsupport::Magenta), 0.9) << "no mesh yet: the stand-in box";

  std::string error;
  auto* filter = o->AddComponent<MeshFilter>();
  filter->mesh = MeshLibrary::Build(kUnitBox, error);
  EXPECT_GT(centreShare(Frame(), testsupport::Reddish), 0.9) << "a filter added after the renderer is found";

  // A mesh whose box lies far to the side: the bounds follow the new mesh and cull it.
  MeshData aside = *filter->mesh;
  for (Vec3& p : aside.positions) p.x += 40;
  aside.ComputeBounds();
  filter->mesh = std::make_shared<const MeshData>(std::move(aside));
  Frame();
  EXPECT_EQ(renderer->Stats().visibleRenderers, 0);
  EXPECT_EQ(renderer->Stats().culledRenderers, 1);

  // Moved along: the bounds follow the transform too.
  o->GetTransform().SetPosition({-40, 0, 4});
  EXPECT_GT(centreShare(Frame(), testsupport::Reddish), 0.9);

  o->GetTransform().SetPosition({0, 0, 4});
  scene().Destroy(filter);
  EXPECT_GT(centreShare(Frame(), testsupport::Magenta), 0.9) << "the filter gone: the stand-in box again";
}

}  // namespace
