#pragma once
// What player and bot racers share each frame: the visible body trails the
// physics body, the rank label floats above it facing the camera, and the body
// pitches with the slope of travel.

#include "engine/physics/RigidBody.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace racer {

inline void FollowBody(engine::Transform& body, engine::Transform* followed) {
  if (followed) followed->SetPosition(body.Position() + engine::Vec3(0, -0.2f, 0));
}

inline void FloatLabel(engine::Transform& body, engine::RectTransform* holder) {
  if (!holder) return;
  const engine::Vec3 p = body.Position();
  engine::Transform& t = holder->GetTransform();
  t.SetPosition({p.x, p.y + 0.7f, p.z});
  if (engine::Camera* cam = engine::Camera::Main()) t.LookAt(cam->GetTransform().Position());
}

inline void Pitch(engine::Transform* followed, const engine::RigidBody* rb) {
  if (!followed || !rb) return;
  const engine::Vec3 u = engine::Normalized(rb->Velocity());
  followed->SetEulerAngles({-40.0f * u.y, 0, 0});
}

inline bool Grounded(const engine::Transform& body, engine::LayerMask mask) {
  return engine::Physics::Raycast(body.Position(), {0, -1, 0}, 1.0f, mask);
}

}  // namespace racer
