// Pixels on the offscreen driver: text is legible in its rectangle, a custom
// graphic's mesh appears, textures and fallbacks draw, the sample screen renders.

#include <filesystem>

#include "UiFixture.h"
#include "app/GameRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Screenshot.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRenderer.h"

namespace {

using engine::Vec2;
using uitest::Element;

struct Pixel {
  uint8_t r, g, b, a;
};

class RenderTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    engine::WindowSettings window;
    window.width = 540;
    window.height = 960;
    window.headless = true;
    gl = engine::Window::Open(window);
    ASSERT_TRUE(gl);
  }
  void TearDown() override {
    if (gl) ui->Renderer().ReleaseGl();
    UiFixture::TearDown();  // the engine (and its UI) go before the context
    gl.reset();
  }
  void Render() {
    RunFrames(1);
    gl->Clear(0, 0, 0);
    ui->Draw(gl->DrawableWidth(), gl->DrawableHeight());
    pixels = gl->ReadPixels();
  }
  Pixel At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * gl->DrawableWidth() + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  bool Lit(int x, int y) const { return At(x, y).r > 128; }
  void Save(const std::string& name) const {
    engine::Screenshot::WritePng(std::string(FLUME_BINARY_DIR) + "/ui-shots/" + name + ".png", gl->DrawableWidth(),
                     gl->DrawableHeight(), pixels);
  }
  /// Bright pixels inside and outside a window-pixel rectangle.
  std::pair<int, int> LitInsideOutside(const engine::UiRect& r) const {
    int in = 0, out = 0;
    for (int y = 0; y < gl->DrawableHeight(); ++y)
      for (int x = 0; x < gl->DrawableWidth(); ++x)
        if (Lit(x, y)) (r.Contains({x + 0.5f, y + 0.5f}) ? in : out)++;
    return {in, out};
  }
  void ExpectALegibleH(engine::SceneObject* root);
  std::unique_ptr<engine::Window> gl;
  std::vector<uint8_t> pixels;
};

TEST_F(RenderTest, TextDrawsALegibleLetterInsideItsRectangle) {
  auto* root = Build(uitest::CanvasWith(
      Element("Label", R"("sizeDelta": [600, 400])", R"({"type": "Text", "text": "H", "fontSize": 300})")));
  Render();
  Save("text-H");
  ExpectALegibleH(root);
}

// The atlas's texture grows with the glyphs: a big letter after a few small ones
// lands below the rows the texture first had, and reads as well.
TEST_F(RenderTest, ALetterThatGrowsTheAtlasIsAsLegible) {
  auto* root = Build(uitest::CanvasWith(
      Element("Label", R"("sizeDelta": [600, 400])", R"({"type": "Text", "text": "small", "fontSize": 30})")));
  Render();
  auto* label = FindComponent<engine::Text>(root, "Label");
  label->text = "H";
  label->fontSize = 300;
  Render();
  ExpectALegibleH(root);
}

// Glyphs live only in the atlas's texture: those uploaded before it grows are
// carried into the bigger one, and a texture made again (new GL objects) gets
// every text baked anew. A word drawn first looks the same after either.
TEST_F(RenderTest, TextUploadedBeforeTheAtlasTextureGrowsOrIsMadeAgainStillDraws) {
  auto* root = Build(uitest::CanvasWith(
      Element("Word", R"("anchoredPosition": [0, 600], "sizeDelta": [800, 200])",
              R"({"type": "Text", "text": "small", "fontSize": 60})") + "," +
      Element("Label", R"("sizeDelta": [1000, 900])", R"({"type": "Text", "text": "", "fontSize": 30})")));
  Render();
  const auto word = FindComponent<engine::RectTransform>(root, "Word")->ScreenRect();
  const auto first = LitInsideOutside(word).first;
  ASSERT_GT(first, 200);
  auto* label = FindComponent<engine::Text>(root, "Label");
  label->text = "H";
  label->fontSize = 700;  // taller than the texture's first rows
  Render();
  const auto letter = FindComponent<engine::RectTransform>(root, "Label")->ScreenRect();
  const auto h = LitInsideOutside(letter).first;
  EXPECT_GT(h, 2000);
  EXPECT_EQ(LitInsideOutside(word).first, first) << "after the texture grew";
  ui->Renderer().ReleaseGl();
  Render();
  EXPECT_EQ(LitInsideOutside(word).first, first) << "after the texture was made again";
  EXPECT_EQ(LitInsideOutside(letter).first, h);
}

void RenderTest::ExpectALegibleH(engine::SceneObject* root) {
  const auto r = FindComponent<engine::RectTransform>(root, "Label")->ScreenRect();
  const auto [in, out] = LitInsideOutside(r);
  EXPECT_GT(in, 2000);
  EXPECT_EQ(out, 0);

  // An H: two stems apart at a third of its height, joined by a bar in the middle.
  int top = -1, bottom = -1, left = 540, right = -1;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x)
      if (Lit(x, y)) {
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  auto runs = [&](int y) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += Lit(x, y) && !Lit(x - 1, y);
    return n;
  };
  EXPECT_EQ(runs(top + (bottom - top) / 5), 2);
  EXPECT_EQ(runs((top + bottom) / 2), 1);
  EXPECT_EQ(runs(bottom - (bottom - top) / 5), 2);
  EXPECT_FALSE(Lit((left + right) / 2, top + 2)) << "the gap between the stems";
  // Centred in the rectangle (the glyph's own side bearings aside).
  EXPECT_NEAR((left + right) / 2.0f, r.Center().x, 4);
  EXPECT_NEAR((top + bottom) / 2.0f, r.Center().y, 12);
  EXPECT_EQ(ui->Renderer().DrawCalls(), 1);
}

// A graphic of the game's own: a triangle over the left half of its rectangle.
class Wedge final : public engine::Graphic {
 public:
  void OnPopulateMesh(engine::UiMeshBuilder& mesh) override {
    const engine::UiRect r = Rect();
    const auto a = mesh.AddVertex(r.min, color);
    const auto b = mesh.AddVertex({r.min.x, r.max.y}, color);
    const auto c = mesh.AddVertex({r.Center().x, r.Center().y}, color);
    mesh.AddTriangle(a, b, c);
  }
};

TEST_F(RenderTest, ACustomGraphicsMeshAppears) {
  auto* root = Build(uitest::CanvasWith(Element("Holder", R"("sizeDelta": [400, 400])")));
  auto* wedge = Find(root, "Holder")->AddComponent<Wedge>();
  wedge->color = engine::Color(1, 0, 0, 1);
  Render();
  Save("custom-graphic");
  // The rectangle spans window x 170..370, y 380..580; the wedge points at its centre.
  EXPECT_EQ(At(180, 480).r, 255);
  EXPECT_EQ(At(180, 480).g, 0);
  EXPECT_EQ(At(300, 480).r, 0) << "right of the wedge's tip";
  EXPECT_EQ(At(260, 400).r, 0) << "above the wedge's upper edge";

  // Changing its own state is seen after SetVerticesDirty.
  wedge->color = engine::Color(0, 1, 0, 1);
  Render();
  EXPECT_EQ(At(180, 480).g, 255);
}

TEST_F(RenderTest, TexturesNineSliceAndMissingFilesFallBack) {
  // A 16x16 texture: a red border 4 texels wide, a blue centre, in a store of its own.
  const std::string store = testsupport::FreshDir("store");
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool edge = x < 4 || y < 4 || x >= 12 || y >= 12;
      uint8_t* p = &rgba[(y * 16 + x) * 4];
      p[0] = edge ? 255 : 0, p[1] = 0, p[2] = edge ? 0 : 255, p[3] = 255;
    }
  std::filesystem::create_directories(store + "/UI");
  ASSERT_TRUE(engine::Screenshot::WritePng(store + "/UI/Frame.png", 16, 16, rgba));
  engine::Resources::SetRoot(store);

  engine::LogCapture log;
  auto* root = Build(uitest::CanvasWith(
      Element("Sliced", R"("anchoredPosition": [0, 400], "sizeDelta": [400, 400])",
              R"({"type": "Image", "sprite": "UI/Frame", "nineSlice": [4, 4, 4, 4]})") + "," +
      Element("Missing", R"("anchoredPosition": [0, -400], "sizeDelta": [400, 200])",
              R"({"type": "Image", "texture": "UI/Nowhere", "color": [0, 1, 0, 1]})")));
  Render();
  Render();
  Save("textures");
  engine::Resources::SetRoot(FLUME_RESOURCES_DIR);
  // The border keeps its 4 texels (4 canvas units, 2 pixels) while the centre stretches.
  const auto sliced = FindComponent<engine::RectTransform>(root, "Sliced")->ScreenRect();
  const Pixel centre = At(static_cast<int>(sliced.Center().x), static_cast<int>(sliced.Center().y));
  EXPECT_GT(centre.b, 200);
  EXPECT_LT(centre.r, 60);
  const Pixel nearEdge = At(static_cast<int>(sliced.min.x) + 10, static_cast<int>(sliced.Center().y));
  EXPECT_GT(nearEdge.b, 200) << "ten pixels in is already the centre part";
  const Pixel border = At(static_cast<int>(sliced.min.x), static_cast<int>(sliced.Center().y));
  EXPECT_GT(border.r, 200);
  EXPECT_EQ(ui->Renderer().DrawCalls(), 2) << "the texture, then the atlas";

  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("UI/Nowhere"));
  EXPECT_EQ(At(270, 680).g, 255) << "a missing texture draws as a plain rectangle";
}

TEST_F(RenderTest, MissingFontsAndGlyphsFallBackVisibly) {
  engine::LogCapture log;
  auto* root = Build(uitest::CanvasWith(
      Element("NoFont", R"("anchoredPosition": [0, 300], "sizeDelta": [900, 200])",
              R"({"type": "Text", "text": "GO", "font": "Fonts/NoSuchFont", "fontSize": 120})") + "," +
      Element("NoGlyph", R"("anchoredPosition": [0, -300], "sizeDelta": [900, 200])",
              R"({"type": "Text", "text": "A\u4e16", "fontSize": 120})")));
  Render();
  Render();
  Save("fallbacks");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("NoSuchFont"));
  const auto noFont = FindComponent<engine::RectTransform>(root, "NoFont")->ScreenRect();
  EXPECT_GT(LitInsideOutside(noFont).first, 500) << "drawn with the default font";
  auto* noGlyph = FindComponent<engine::Text>(root, "NoGlyph");
  EXPECT_EQ(noGlyph->PlaceholderCount(), 1);
  // The placeholder box is hollow: lit edges around a dark middle, right of the "A".
  const auto r = FindComponent<engine::RectTransform>(root, "NoGlyph")->ScreenRect();
  int litRight = 0;
  for (int y = static_cast<int>(r.min.y); y < r.max.y; ++y)
    for (int x = static_cast<int>(r.Center().x) + 2; x < r.max.x; ++x) litRight += Lit(x, y);
  EXPECT_GT(litRight, 100);
}

TEST_F(RenderTest, BestFitShrinksALongLabelIntoItsBox) {
  auto* root = Build(uitest::CanvasWith(Element(
      "Best", R"("sizeDelta": [400, 80])",
      R"({"type": "Text", "text": "BEST: 1,234,567,890", "fontSize": 80, "bestFit": true, "minSize": 10})")));
  Render();
  auto* text = FindComponent<engine::Text>(root, "Best");
  EXPECT_LT(text->ResolvedFontSize(), 40.0f);
  EXPECT_LE(text->PreferredWidth(), 400.5f);
  EXPECT_EQ(LitInsideOutside(FindComponent<engine::RectTransform>(root, "Best")->ScreenRect()).second, 0);
}

TEST_F(RenderTest, TheSampleScreenHasEveryElementAndDrawsInOneOrTwoCalls) {
  auto screen = engine::Resources::LoadTemplate("Prefabs/UI/Sample");
  ASSERT_TRUE(screen);
  engine::SceneObject* root = screen->Instantiate(scene());
  for (const char* type : {"Canvas", "RectTransform", "Image", "Text", "CanvasGroup", "Button", "Toggle", "Slider",
                           "InputField", "InputBlocker"}) {
    bool found = false;
    std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
      for (const auto& c : o.Components()) found = found || c->TypeName() == type;
      for (auto* child : o.GetTransform().Children()) walk(child->GetObject());
    };
    walk(*root);
    EXPECT_TRUE(found) << type;
  }
  Render();
  Save("sample-540x960");
  EXPECT_LE(ui->Renderer().DrawCalls(), 2);
  int clicks = 0;
  FindComponent<engine::Button>(root, "PlayButton")->onClick.AddListener([&] { ++clicks; });
  const auto play = FindComponent<engine::RectTransform>(root, "PlayButton")->ScreenRect();
  Tap(play.Center());
  EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {
// Pixels of each colour inside and outside a window-pixel rectangle.
struct ColourCount {
  int in = 0, out = 0;
};
}  // namespace

TEST_F(RenderTest, AMaskedPanelClipsItsContentsAndParticlesToItsRectangle) {
  RegisterGameComponents();
  // A 400-unit panel (200 pixels, window x 170..370, y 380..580) with a RectMask; inside it a
  // red bar far wider than the panel, a nested mask half outside it holding a green square,
  // and blue particles, one of them across the panel's right edge. A yellow bar beside the
  // panel has no mask above it.
  const std::string fx = R"({"type": "ParticleSystem", "main": {"maxParticles": 4, "startSpeed": 0},
      "emission": {"enabled": false}}, {"type": "UIParticleSystems"})";
  auto* root = Build(uitest::CanvasWith(
      Element("Panel", R"("sizeDelta": [400, 400])", R"({"type": "RectMask"})",
              Element("Bar", R"("sizeDelta": [1000, 100])", R"({"type": "Image", "color": [1, 0, 0, 1]})") + "," +
                  Element("Inner", R"("anchoredPosition": [200, 150], "sizeDelta": [200, 100])", R"({"type": "RectMask"})",
                          Element("Square", R"("sizeDelta": [600, 600])", R"({"type": "Image", "color": [0, 1, 0, 1]})")) +
                  "," + Element("Fx", R"("sizeDelta": [400, 400])", fx)) +
      "," + Element("Beside", R"("anchoredPosition": [0, -600], "sizeDelta": [1000, 100])",
                    R"({"type": "Image", "color": [1, 1, 0, 1]})")));
  auto* ps = FindComponent<engine::ParticleSystem>(root, "Fx");
  for (const float x : {-100.0f, 180.0f}) {
    engine::Particle p;
    p.position = {x, -120, 0};
    p.size = p.startSize = 80;
    p.color = p.startColor = engine::Color(0, 0, 1, 1);
    p.remainingLifetime = p.startLifetime = 10;
    ps->Emit(p);
  }
  Render();
  Save("masked-panel");

  const engine::UiRect panel{{170, 380}, {370, 580}};
  // The nested mask spans units 100..300 across and 100..200 up: pixels 320..420 by 380..430.
  const engine::UiRect inner{{320, 380}, {370, 430}};
  ColourCount red, green, blue, yellow;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x) {
      const Pixel px = At(x, y);
      const Vec2 centre(x + 0.5f, y + 0.5f);
      auto count = [&](ColourCount& c, const engine::UiRect& r) { (r.Contains(centre) ? c.in : c.out)++; };
      if (px.r > 200 && px.g < 50 && px.b < 50) count(red, panel);
      if (px.g > 200 && px.r < 50) count(green, inner);
      if (px.b > 200 && px.r < 50 && px.g < 50) count(blue, panel);
      if (px.r > 200 && px.g > 200 && px.b < 50) count(yellow, panel);
    }
  EXPECT_EQ(red.in, 200 * 50) << "the bar fills the panel's width";
  EXPECT_EQ(red.out, 0);
  EXPECT_EQ(green.in, 50 * 50) << "the overlap of both masks";
  EXPECT_EQ(green.out, 0);
  EXPECT_EQ(blue.in, 40 * 40 + 30 * 40) << "one whole particle, and the part of the other inside";
  EXPECT_EQ(blue.out, 0);
  EXPECT_EQ(yellow.out, 500 * 50) << "unmasked: its whole width";
}
