#pragma once
// The UI service: lays out every shown canvas, routes the primary pointer to
// the controls, and gathers the frame's draw list for the UI renderer.
//
// Pointer routing (in the frame's input phase, so clicks run there): a press
// goes to the topmost shown raycast target under the pointer (the last one in
// draw order); the first control on that object or above it gets the press,
// its drags, its release, and a click when the release is over the same
// control. A raycast target with no control above it (an InputBlocker, a
// panel) swallows the touch. Hidden objects, disabled graphics and subtrees
// whose CanvasGroup does not block raycasts receive nothing, nor does a
// graphic where a RectMask above it clips it away.

#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/loop/EngineConfig.h"
#include "engine/loop/Service.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class Engine;
class Graphic;
class InputField;
class Selectable;
class SceneObject;
class UiRenderer;
struct UiRect;

class UiSystem final : public Service {
 public:
  UiSystem();
  ~UiSystem() override;

  /// The installed UI system of the current engine, or nullptr.
  static UiSystem* Current();

  /// Keeps the canvases inside Screen::SafeArea() (applied when it changes), then routes the pointer.
  void OnInput() override;
  /// Hands Screen::SafeArea() to the canvases if it differs from what they last got.
  void ApplySafeArea();

  /// Lays out every shown canvas for the current screen size; `worldSpace` false
  /// leaves world-space canvases (labels in the scene, never touched) as they were.
  void UpdateLayout(bool worldSpace = true);
  /// Layout passes so far (a run that draws nothing lays out only when asked).
  uint64_t LayoutPasses() const { return layoutPasses_; }
  /// Lays out, rebuilds changed meshes and gathers the frame's draw list.
  /// `density`: framebuffer pixels per window pixel (text bakes at that size).
  const UiDrawList& BuildDrawList(float density = 1.0f);
  const UiDrawList& DrawList() const { return drawList_; }
  /// Draws the UI into the bound framebuffer (needs a current GL context).
  void Draw(int framebufferWidth, int framebufferHeight);
  UiRenderer& Renderer();

  /// The topmost raycast target under a window-pixel position (origin top-left), or nullptr.
  Graphic* Raycast(Vec2 screen) const;
  /// True when the pointer is over a raycast target (touches the game should ignore).
  bool IsPointerOverUi() const;
  /// The control holding the current press, or nullptr.
  Selectable* PressedControl() const { return pressed_.Get(); }
  /// Graphics whose mesh the last BuildDrawList rebuilt.
  int RebuiltLastFrame() const { return rebuilt_; }
  /// Graphics drawn by the last BuildDrawList.
  int DrawnLastFrame() const { return drawn_; }

 private:
  struct Entry {
    Graphic* graphic;
    float alpha;
    bool blocks;
    Canvas* canvas;
    UiClip clip;
  };
  struct Context;
  void Visit(SceneObject& object, const Context& parent, Canvas& canvas, bool isRoot);
  /// A world-space canvas's opacity after its near fade and keeping off `keepClear_`;
  /// moves `lowerLeft` (window pixels, y up) when the canvas slides clear.
  float KeepClear(Canvas& canvas, Vec2& lowerLeft, int height) const;
  Selectable* ControlFor(Graphic* hit) const;
  /// With nothing drawn: the frame's layout waits for a reader (see OnInput).
  void DeferLayout();
  friend class RectTransform;
  /// What the layout does with components of this most-derived type, found once per type
  /// (comparing type names and casting costs more than the layout itself).
  enum class Role : uint8_t { Transform, Rect, Canvas, Group, Mask, Graphic, Control, Other };
  struct TypeKind {
    const std::type_info* type;
    Role role;
  };
  const TypeKind& KindOf(Component& component);

  std::vector<Entry> entries_;
  std::vector<TypeKind> kinds_;
  std::array<uint16_t, 64> kindSlots_{};  // kinds_ index + 1 by the type's address, 0 when not yet seen
  std::vector<Canvas*> canvases_;
  std::vector<UiRect> keepClear_;  // window pixels, origin top-left
  std::vector<Ref<Selectable>> laidOutControls_;  // the controls the latest layout reached
  uint64_t layoutPasses_ = 0;
  uint64_t laidOutShownChanges_ = ~uint64_t{0};  // Canvas::ShownChanges() at the latest layout
  bool layoutPending_ = false;
  bool remembersControls_ = false;  // a run that draws nothing: laidOutControls_ is kept
  Ref<Selectable> pressed_;
  Ref<InputField> focused_;
  UiMeshBuilder scratch_;
  UiDrawList drawList_;
  std::unique_ptr<UiRenderer> renderer_;
  int rebuilt_ = 0, drawn_ = 0;
  SafeAreaInsets appliedSafeArea_{-1, -1, -1, -1};
};

/// Registers the UI components and adds the UI system to `engine`; safe to call twice.
UiSystem& InstallUi(Engine& engine);
/// Registers the UI component types for templates (idempotent).
void RegisterUiComponents();

}  // namespace engine
