#pragma once
// A headless engine with the UI installed, a 540x960 window size, templates
// built from inline JSON, and a scripted primary pointer.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/loop/Application.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

/// Feeds one frame's worth of pointer and key events, then nothing.
class ScriptedInput final : public engine::InputSource {
 public:
  std::function<void(engine::InputState&)> next;
  void Pump(engine::InputState& input, uint64_t) override {
    if (next) next(input);
    next = nullptr;
  }
};

class UiFixture : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetSize(540, 960);
    engine::Canvas::SetSafeAreaInsets(0, 0, 0, 0);
    ui = &engine::InstallUi(*engine);
    engine->AddInputSource(&input);
  }
  void TearDown() override {
    engine::Canvas::SetSafeAreaInsets(0, 0, 0, 0);
    EngineFixture::TearDown();
  }

  /// Builds a template from JSON text; fails the test when it does not parse.
  engine::SceneObject* Build(const std::string& json) {
    std::string error;
    auto t = engine::Template::Parse(json, "inline.json", error);
    EXPECT_TRUE(t) << error;
    if (!t) return nullptr;
    templates_.push_back(t);
    return t->Instantiate(scene());
  }
  /// The first object with this name under `root` (depth-first).
  static engine::SceneObject* Find(engine::SceneObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name == name) return root;
    for (engine::Transform* c : root->GetTransform().Children())
      if (auto* o = Find(&c->GetObject(), name)) return o;
    return nullptr;
  }
  template <class T>
  static T* FindComponent(engine::SceneObject* root, const std::string& name) {
    auto* o = Find(root, name);
    return o ? o->GetComponent<T>() : nullptr;
  }

  void Frame(std::function<void(engine::InputState&)> events = nullptr) {
    input.next = std::move(events);
    RunFrames(1);
  }
  void Press(engine::Vec2 p) { Frame([p](engine::InputState& in) { in.FeedPointerDown(p); }); }
  void Drag(engine::Vec2 p) { Frame([p](engine::InputState& in) { in.FeedPointerMove(p); }); }
  void Release(engine::Vec2 p) { Frame([p](engine::InputState& in) { in.FeedPointerUp(p); }); }
  void Tap(engine::Vec2 p) {
    Press(p);
    Release(p);
  }
  void Type(const std::string& text) { Frame([text](engine::InputState& in) { in.FeedText(text); }); }
  void Key(engine::Key key) { Frame([key](engine::InputState& in) { in.FeedKey(key); }); }

  engine::UiSystem* ui = nullptr;
  ScriptedInput input;

 private:
  std::vector<std::shared_ptr<const engine::Template>> templates_;
};

/// A canvas root around `children` (a JSON list body).
inline std::string CanvasWith(const std::string& children) {
  return R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [)" +
         children + "]}";
}

/// An object with a RectTransform and extra components (JSON list body).
inline std::string Element(const std::string& name, const std::string& rect, const std::string& components = "",
                           const std::string& children = "", bool active = true) {
  std::string s = R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
                  R"(, "components": [{"type": "RectTransform", )" + rect + "}";
  if (!components.empty()) s += ", " + components;
  s += "]";
  if (!children.empty()) s += R"(, "children": [)" + children + "]";
  return s + "}";
}

}  // namespace uitest
