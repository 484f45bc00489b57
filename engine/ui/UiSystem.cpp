#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

struct UiSystem::Context {
  glm::mat3 matrix{1};
  UiRect rect;      // the parent rectangle children lay out in
  UiRect safeRect;  // the same, inside the safe area (differs only at the canvas root)
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  UiClip clip;      // window pixels, from the RectMasks above
};

namespace {
// The part of `clip` that the rectangle `r` under `m` covers on screen (its bounding box).
UiClip Narrow(const UiClip& clip, const UiRect& r, const glm::mat3& m) {
  Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Vec2 corner : {r.min, Vec2(r.min.x, r.max.y), r.max, Vec2(r.max.x, r.min.y)}) {
    const Vec2 p(m * Vec3(corner, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  UiClip out{true, lo, hi};
  if (clip.on) {
    out.min = glm::max(out.min, clip.min);
    out.max = glm::max(glm::min(out.max, clip.max), out.min);  // no overlap: an empty clip
  }
  return out;
}
}  // namespace

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetService<UiSystem>() : nullptr;
}

UiRenderer& UiSystem::Renderer() {
  if (!renderer_) renderer_ = std::make_unique<UiRenderer>(*this);
  return *renderer_;
}

void UiSystem::Draw(int framebufferWidth, int framebufferHeight) { Renderer().Draw(framebufferWidth, framebufferHeight); }

void UiSystem::UpdateLayout(bool worldSpace) {
  layoutPending_ = false;
  ++layoutPasses_;
  laidOutShownChanges_ = Canvas::ShownChanges();
  laidOutControls_.clear();
  const Engine* engine = Engine::Current();
  remembersControls_ = engine && engine->Config().noRender;
  entries_.clear();
  canvases_.assign(Canvas::Shown().begin(), Canvas::Shown().end());
  // World-space labels belong to the scene: they draw under every screen, then by sort order.
  auto drawsAfter = [](const Canvas* a, const Canvas* b) {
    if (a->worldSpace != b->worldSpace) return b->worldSpace;
    return a->sortOrder > b->sortOrder;
  };
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer (no allocation per frame).
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && drawsAfter(canvases_[j - 1], canvases_[j]); --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  const int w = Screen::Width(), h = Screen::Height();
  // Screens lay out first so that world-space labels know what to keep off; their
  // entries then move behind the labels', which draw first.
  keepClear_.clear();
  size_t screenEntries = 0;
  for (const bool world : {false, true}) {
    if (world && !worldSpace) break;
    for (Canvas* canvas : canvases_) {
      if (canvas->worldSpace != world || !canvas->IsActiveAndEnabled()) continue;
      Vec2 origin(0);
      float alpha = 1;
      if (world) {
        alpha = canvas->RefreshWorld(w, h, origin) ? KeepClear(*canvas, origin, h) : 0.0f;
        canvas->SetVisibility(alpha);
        if (alpha <= 0) continue;
      } else {
        canvas->Refresh(w, h);
      }
      Context root;
      const float s = canvas->ScaleFactor();
      root.matrix = glm::mat3(s, 0, 0, 0, s, 0, origin.x, origin.y, 1);
      root.rect = {Vec2(0), canvas->Size()};
      root.safeRect = canvas->SafeRect();
      root.alpha = alpha;
      Visit(canvas->GetObject(), root, *canvas, true);
    }
    if (!world) screenEntries = entries_.size();
  }
  std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(screenEntries), entries_.end());
}

float UiSystem::KeepClear(Canvas& canvas, Vec2& lowerLeft, int height) const {
  canvas.SetSlid(0);
  float alpha = Canvas::NearFadeAt(canvas.Depth(), canvas.nearFade);
  if (alpha <= 0) return 0;
  // The label's box in window pixels, origin top-left, as the kept-clear rectangles are.
  const Vec2 size = canvas.Size() * canvas.ScaleFactor();
  UiRect box{{lowerLeft.x, height - lowerLeft.y - size.y}, {lowerLeft.x + size.x, height - lowerLeft.y}};
  const float margin = 0.01f * height;
  auto gap = [&](const UiRect& r) {
    const float dx = std::max(r.min.x - box.max.x, box.min.x - r.max.x);
    const float dy = std::max(r.min.y - box.max.y, box.min.y - r.max.y);
    return std::max(dx, dy);  // <= 0: they touch
  };
  if (canvas.slidesClear) {
    // Up or down, whichever is shorter; a few rounds settle a box between two elements.
    for (int round = 0; round < 4; ++round) {
      bool moved = false;
      for (const UiRect& r : keepClear_) {
        if (gap(r) >= 2 * margin) continue;  // clear of where the fade below begins
        const float down = r.max.y + 2 * margin - box.min.y, up = r.min.y - 2 * margin - box.max.y;
        const float d = std::fabs(down) < std::fabs(up) ? down : up;
        box.min.y += d;
        box.max.y += d;
        lowerLeft.y -= d;
        canvas.SetSlid(canvas.Slid() + d);
        moved = true;
      }
      if (!moved) break;
    }
  }
  // Whatever still comes close fades out, and is gone before it touches.
  for (const UiRect& r : keepClear_) alpha *= std::clamp(gap(r) / margin - 1, 0.0f, 1.0f);
  return alpha;
}

// A failed cast walks the type's bases comparing names: the layout runs every
// frame over every screen's components, so each type is sorted out once.
const UiSystem::TypeKind& UiSystem::KindOf(Component& component) {
  const std::type_info* type = &typeid(component);
  uint16_t& slot = kindSlots_[(reinterpret_cast<uintptr_t>(type) >> 4) % kindSlots_.size()];
  if (slot && kinds_[slot - 1u].type == type) return kinds_[slot - 1u];
  for (size_t i = 0; i < kinds_.size(); ++i)
    if (kinds_[i].type == type) {
      slot = static_cast<uint16_t>(i + 1);
      return kinds_[i];
    }
  Role role = Role::Other;
  if (*type == typeid(Transform))
    role = Role::Transform;
  else if (*type == typeid(RectTransform))
    role = Role::Rect;
  else if (*type == typeid(Canvas))
    role = Role::Canvas;
  else if (*type == typeid(CanvasGroup))
    role = Role::Group;
  else if (*type == typeid(RectMask))
    role = Role::Mask;
  else if (dynamic_cast<Graphic*>(&component))
    role = Role::Graphic;
  else if (dynamic_cast<Selectable*>(&component))
    role = Role::Control;
  kinds_.push_back({type, role});
  slot = static_cast<uint16_t>(kinds_.size());
  return kinds_.back();
}

void UiSystem::Visit(SceneObject& object, const Context& parent, Canvas& canvas, bool isRoot) {
  if (!object.ActiveInHierarchy()) return;
  Context here = parent;
  RectTransform* rt = nullptr;
  Graphic* graphic = nullptr;
  bool masks = false;
  // One pass over the components.
  for (const auto& c : object.Components()) {
    Component* comp = c.get();
    const Role role = KindOf(*comp).role;
    if (role == Role::Transform) continue;
    if (role == Role::Rect) {
      rt = static_cast<RectTransform*>(comp);
    } else if (role == Role::Canvas) {
      if (!isRoot) return;  // a nested canvas lays itself out as a root
    } else if (!comp->Enabled()) {
      continue;
    } else if (role == Role::Group) {
      auto* group = static_cast<CanvasGroup*>(comp);
      here.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
      here.blocks = here.blocks && group->blocksRaycasts;
      here.interactable = here.interactable && group->interactable;
    } else if (role == Role::Mask) {
      masks = true;
    } else if (role == Role::Graphic) {
      if (!graphic) graphic = static_cast<Graphic*>(comp);
    } else if (role == Role::Control) {
      auto* control = static_cast<Selectable*>(comp);
      control->SetGroupInteractable(here.interactable);
      control->OnLayout();
      if (remembersControls_) laidOutControls_.emplace_back(control);
    }
  }
  if (isRoot) {
    if (rt) rt->SetLayout(parent.rect, parent.matrix, canvas.ScaleFactor());
  } else if (rt) {
    rt->Layout(rt->ignoreSafeArea ? parent.rect : parent.safeRect, parent.matrix, canvas.ScaleFactor());
    here.matrix = rt->Matrix();
    here.rect = here.safeRect = rt->Rect();
  } else {
    here.safeRect = here.rect;
  }
  if (masks && rt) here.clip = Narrow(here.clip, rt->Rect(), rt->Matrix());
  if (rt && rt->keepWorldClear && !canvas.worldSpace && here.alpha > 0) keepClear_.push_back(rt->ScreenRect());
  if (graphic && rt) entries_.push_back({graphic, here.alpha, here.blocks, &canvas, here.clip});
  for (Transform* child : object.GetTransform().Children()) Visit(child->GetObject(), here, canvas, false);
}

const UiDrawList& UiSystem::BuildDrawList(float density) {
  UpdateLayout();
  drawList_.Clear();
  drawList_.screenWidth = Screen::Width();
  drawList_.screenHeight = Screen::Height();
  rebuilt_ = drawn_ = 0;
  for (const Entry& e : entries_) {
    Graphic* g = e.graphic;
    RectTransform* rt = g->GetRectTransform();
    const float ppu = e.canvas->BakeScale() * density;
    if (g->NeedsRebuild(ppu)) {
      g->Rebuild(scratch_);
      ++rebuilt_;
    }
    const Color tint = g->Tint();
    const float alpha = e.alpha * tint.a * g->DrawAlpha();
    if (alpha <= 0.0f || g->MeshIndices().empty()) continue;
    if (e.clip.on && (e.clip.max.x <= e.clip.min.x || e.clip.max.y <= e.clip.min.y)) continue;  // masked away
    glm::mat3 m = rt->Matrix();
    if (g->PixelSnap()) {
      // Whole framebuffer pixels for the origin keep baked glyphs one texel to one pixel.
      const Vec2 t = glm::round(Vec2(m[2]) * density) / density;
      m[2] = Vec3(t, 1);
    }
    const auto base = static_cast<uint32_t>(drawList_.vertices.size());
    for (const UiVertex& v : g->MeshVertices()) {
      UiVertex out = v;
      out.position = Vec2(m * Vec3(v.position, 1));
      out.color = Color(v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * alpha);
      drawList_.vertices.push_back(out);
    }
    const auto first = static_cast<uint32_t>(drawList_.indices.size());
    for (uint32_t i : g->MeshIndices()) drawList_.indices.push_back(base + i);
    const int texture = g->MainTexture();
    if (drawList_.batches.empty() || drawList_.batches.back().texture != texture ||
        !(drawList_.batches.back().clip == e.clip))
      drawList_.batches.push_back({texture, first, 0, e.clip});
    drawList_.batches.back().indexCount += static_cast<uint32_t>(g->MeshIndices().size());
    ++drawn_;
  }
  return drawList_;
}

Graphic* UiSystem::Raycast(Vec2 screen) const {
  RectTransform::SettleLayout();
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!it->blocks || !g->raycastTarget || !g->IsActiveAndEnabled()) continue;
    const RectTransform* rt = g->GetRectTransform();
    const Vec3 p(screen.x, static_cast<float>(rt->ScreenHeight()) - screen.y, 1);
    if (!it->clip.Contains(Vec2(p))) continue;  // masked away here
    const glm::mat3& m = rt->Matrix();
    if (std::abs(glm::determinant(m)) < 1e-12f) continue;  // scaled to nothing
    if (rt->Rect().Contains(Vec2(glm::inverse(m) * p))) return g;
  }
  return nullptr;
}

bool UiSystem::IsPointerOverUi() const { return Raycast(Input::State().PointerPosition()) != nullptr; }

Selectable* UiSystem::ControlFor(Graphic* hit) const {
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
    SceneObject& o = t->GetObject();
    for (const auto& c : o.Components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->Enabled())
        return s->IsInteractable() ? s : nullptr;
    if (o.GetComponent<Canvas>()) break;
  }
  return nullptr;
}

void UiSystem::ApplySafeArea() {
  const SafeAreaInsets a = Screen::SafeArea();
  if (a == appliedSafeArea_) return;
  appliedSafeArea_ = a;
  Canvas::SetSafeAreaInsets(a.left, a.top, a.right, a.bottom);
}

void UiSystem::DeferLayout() {
  layoutPending_ = true;
  // Controls still notice direct field writes every frame (a slider's range, a field's text).
  for (size_t i = 0; i < laidOutControls_.size(); ++i)
    if (Selectable* control = laidOutControls_[i].Get(); control && control->IsActiveAndEnabled()) control->OnLayout();
}

void RectTransform::SettleLayout() {
  if (UiSystem* ui = UiSystem::Current(); ui && ui->layoutPending_) ui->UpdateLayout(false);
}

void UiSystem::OnInput() {
  ApplySafeArea();
  InputState& input = Input::State();
  // Every frame before the pointer is routed: controls notice direct field
  // writes here. With nothing drawn, the layout waits until something reads a
  // rectangle, a hit or a canvas's scale, or a screen comes or goes. The
  // scene's labels hold no controls: they are laid out only when drawn.
  const Engine* engine = Engine::Current();
  if (engine && engine->Config().noRender && Canvas::ShownChanges() == laidOutShownChanges_)
    DeferLayout();
  else
    UpdateLayout(false);
  const Vec2 at = input.PointerPosition();

  if (input.PointerPressed()) {
    Selectable* control = ControlFor(Raycast(at));
    if (InputField* f = focused_.Get(); f && f != control) {
      f->OnDeselect();
      focused_.Reset();
    }
    pressed_.Reset(control);
    if (control) control->OnPointerDown(at);
  }
  if (Selectable* control = pressed_.Get(); control && !control->IsActiveAndEnabled()) {
    pressed_.Reset();  // hidden mid-press: it hears nothing more
    control->OnPointerUp(at);
  }
  if (Selectable* control = pressed_.Get()) {
    if (input.PointerHeld()) control->OnPointerDrag(at, ControlFor(Raycast(at)) == control);
    if (input.PointerReleased()) {
      pressed_.Reset();
      control->OnPointerUp(at);
      if (ControlFor(Raycast(at)) == control && control->IsInteractable()) {
        control->OnClick();
        if (auto* field = dynamic_cast<InputField*>(control); field && field->IsFocused()) focused_.Reset(field);
      }
    }
  }
  if (InputField* f = focused_.Get()) {
    if (!f->IsFocused() || !f->IsActiveAndEnabled()) {
      focused_.Reset();
    } else {
      f->HandleTyping(input.TextEdits(), input.KeyPressed(Key::Return));
      if (!f->IsFocused()) focused_.Reset();
    }
  }
}

UiSystem& InstallUi(Engine& engine) {
  RegisterUiComponents();
  if (UiSystem* existing = engine.GetService<UiSystem>()) return *existing;
  UiSystem* ui = engine.AddService(std::make_unique<UiSystem>());
  ui->ApplySafeArea();  // laid out right from the first frame
  return *ui;
}

}  // namespace engine
