/*
 * Runs two scale tweens in a row for each target: completing the first starts the second through
 * the underscore-named method, and completing the second runs the caller's callback. The handlers
 * hold a Ref and test it, so a target destroyed during the first phase ends its chain there. With
 * several children only the first carries the callback, so it runs once rather than once per
 * child.
 */
#include "services/Anim/AnimationObjectManager.h"

#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace Anim {

namespace {

// Fraction added to the size at the peak: a scale of 2 swells to 2.2.
constexpr float kOvershoot = 0.1f;
constexpr float kFirstPhase = 0.5f;

// The shown direct children, in hierarchy order.
std::vector<engine::Transform*> ShownChildren(engine::Transform& parent) {
  std::vector<engine::Transform*> out;
  for (engine::Transform* child : parent.Children())
    if (child->GetObject().ActiveInHierarchy()) out.push_back(child);
  return out;
}

}  // namespace

void AnimationObjectManager::Shrinked(engine::Transform& transform, float duration, bool onParent, Action onComplete) {
  std::vector<engine::Transform*> targets;
  if (!onParent) {
    // An object already at zero scale is left out; with no targets at all, nothing is hidden and
    // onComplete does not run.
    if (transform.LocalScale() != engine::Vec3(0)) targets.push_back(&transform);
  } else {
    for (engine::Transform* child : ShownChildren(transform))
      if (child->LocalScale() != engine::Vec3(0)) targets.push_back(child);
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    engine::Transform& t = *targets[i];
    const engine::Vec3 normalSize = t.LocalScale();
    Action callback = i == 0 ? onComplete : Action{};
    // Must come before ScaleTo, or it would end the new tween too.
    engine::Tweens::Kill(&t);
    engine::Ref<engine::Transform> target(&t);
    engine::Tweens::ScaleTo(t, normalSize * (1 + kOvershoot), duration * kFirstPhase)
        .OnComplete([target, normalSize, duration, onParent, callback] {
          if (target) _Shrinked(*target, normalSize, duration, onParent, callback);
        });
  }
}

void AnimationObjectManager::_Shrinked(engine::Transform& transform, engine::Vec3, float duration, bool onParent,
                                       Action onComplete) {
  engine::Ref<engine::Transform> target(&transform);
  engine::Tweens::ScaleTo(transform, engine::Vec3(0), duration).OnComplete([target, onParent, onComplete] {
    // The callback runs while the object is still active and may destroy it, so the Ref is tested
    // only afterwards.
    if (onComplete) onComplete();
    if (!target) return;
    target->GetObject().SetActive(false);
    // The first child to finish already hides the parent, and with it any siblings.
    if (onParent && target->Parent()) target->Parent()->GetObject().SetActive(false);
  });
}

void AnimationObjectManager::Growth(engine::Transform& transform, engine::Vec3 targetSize, float duration,
                                    bool onParent, Action onComplete) {
  // Has to precede ShownChildren, which finds no child active in the hierarchy while this object
  // is hidden.
  transform.GetObject().SetActive(true);
  if (!onParent) {
    // Zero to zero leaves nothing to animate: the object stays active and onComplete is not
    // called.
    if (transform.LocalScale() == engine::Vec3(0) && transform.LocalScale() == targetSize) return;
    transform.SetLocalScale(engine::Vec3(0));
    engine::Tweens::Kill(&transform);
    engine::Ref<engine::Transform> target(&transform);
    engine::Tweens::ScaleTo(transform, targetSize * (1 + kOvershoot), duration)
        .OnComplete([target, targetSize, duration, onComplete] {
          if (target) _Growth(*target, targetSize, duration, onComplete);
        });
    return;
  }
  const std::vector<engine::Transform*> children = ShownChildren(transform);
  for (size_t i = 0; i < children.size(); ++i) {
    engine::Transform& t = *children[i];
    // Children grow back to the scale they have now; `targetSize` plays no part in this mode.
    const engine::Vec3 finalSize = t.LocalScale();
    Action callback = i == 0 ? onComplete : Action{};
    t.GetObject().SetActive(true);
    t.SetLocalScale(engine::Vec3(0));
    engine::Tweens::Kill(&t);
    engine::Ref<engine::Transform> target(&t);
    engine::Tweens::ScaleTo(t, finalSize * (1 + kOvershoot), duration).OnComplete([target, finalSize, duration, callback] {
      if (target) _Growth(*target, finalSize, duration, callback);
    });
  }
}

void AnimationObjectManager::_Growth(engine::Transform& transform, engine::Vec3 targetSize, float duration,
                                     Action onComplete) {
  engine::Tweens::ScaleTo(transform, targetSize, duration).OnComplete([onComplete] {
    if (onComplete) onComplete();
  });
}

}  // namespace Anim
