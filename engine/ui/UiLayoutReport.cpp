/*
 * Writes the current UI layout as JSON for a reader outside the engine. DescribeShownLayout starts
 * at each shown screen-space canvas, and a depth-first walk adds one item per control or label,
 * parents before children. In browser builds an exported C function returns the same text through
 * a string kept between calls.
 */
#include "engine/ui/UiLayoutReport.h"

#include <nlohmann/json.hpp>

#include "engine/loop/Application.h"
#include "engine/platform/EngineLocal.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
// Climbs from the item to the canvas. The canvas is tested before the loop stops, so its own flag
// counts as well.
bool OutsideSafeAreaAllowed(const Transform& t, const SceneObject& canvas) {
  for (const Transform* at = &t; at; at = at->Parent()) {
    if (const auto* rt = at->GetObject().GetComponent<RectTransform>(); rt && rt->ignoreSafeArea) return true;
    if (&at->GetObject() == &canvas) break;
  }
  return false;
}

void DescribeLayoutOf(Transform& t, const SceneObject& canvas, nlohmann::json& items) {
  SceneObject& o = t.GetObject();
  // Leaves out the whole branch. Checking the object's own flag is enough, because the walk starts
  // at a canvas active in the hierarchy and does not go below an inactive object.
  if (!o.ActiveSelf()) return;
  const auto* rt = o.GetComponent<RectTransform>();
  if (rt && (o.GetComponent<Selectable>() || o.GetComponent<Text>())) {
    const UiRect r = rt->ScreenRect();
    nlohmann::json item{{"name", o.name}, {"canvas", canvas.name}, {"rect", {r.min.x, r.min.y, r.max.x, r.max.y}},
                        {"free", OutsideSafeAreaAllowed(t, canvas)}};
    if (const auto* text = o.GetComponent<Text>()) item["text"] = text->text;
    items.push_back(std::move(item));
  }
  // Runs for plain containers too, since controls may sit under objects that give no item.
  for (Transform* child : t.Children()) DescribeLayoutOf(*child, canvas, items);
}
}  // namespace

std::string DescribeShownLayout() {
  const SafeAreaInsets a = Screen::SafeArea();
  nlohmann::json items = nlohmann::json::array();
  for (Canvas* c : Canvas::Shown())
    if (!c->worldSpace && c->GetObject().ActiveInHierarchy()) DescribeLayoutOf(c->GetTransform(), c->GetObject(), items);
  return nlohmann::json{{"screen", {Screen::Width(), Screen::Height()}},
                        {"safeArea", {a.left, a.top, a.right, a.bottom}},
                        {"items", std::move(items)}}
      .dump();
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE const char* flume_debug_layout() {
  struct LastLayout {
    std::string text;  // the page reads it after the call: kept until the next one
  };
  std::string& last = engine::EngineLocal<LastLayout>().text;
  last = engine::DescribeShownLayout();
  return last.c_str();
}
#endif
