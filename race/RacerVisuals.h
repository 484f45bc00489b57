#pragma once
// What player and bot racers share each frame: the visible body trails the
// physics body and pitches with the slope of travel, the rank label floats
// above it facing the camera (these three only when drawn), and the body
// sweeps its motion only where a step could carry it through the slide.

#include <algorithm>
#include <cmath>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace racer {

// Whether nothing draws the race: the game's --no-render. What only the drawing
// reads then stands still, as undrawn effects do: the visible body (a skin with
// no collider) trailing and pitching with the physics body, and the rank label.
inline bool Undrawn() {
  const engine::Engine* e = engine::Engine::Current();
  return e && e->Config().noRender && e->Config().stillUndrawnEffects;
}

inline void FollowBody(engine::Transform& body, engine::Transform* followed) {
  if (followed && !Undrawn()) followed->SetPosition(body.Position() + engine::Vec3(0, -0.2f, 0));
}

inline void FloatLabel(engine::Transform& body, engine::RectTransform* holder) {
  if (!holder || Undrawn()) return;
  const engine::Vec3 p = body.Position();
  engine::Transform& t = holder->GetTransform();
  t.SetPosition({p.x, p.y + 0.7f, p.z});
  if (engine::Camera* cam = engine::Camera::Main()) t.LookAt(cam->GetTransform().Position());
}

inline void Pitch(engine::Transform* followed, const engine::RigidBody* rb) {
  if (!followed || !rb || Undrawn()) return;
  const engine::Vec3 u = engine::Normalized(rb->Velocity());
  followed->SetEulerAngles({-40.0f * u.y, 0, 0});
}

inline bool Grounded(const engine::Transform& body, engine::LayerMask mask) {
  return engine::Physics::Raycast(body.Position(), {0, -1, 0}, 1.0f, mask);
}

// The racer's ball, for how far a step may carry it safely: its radius at the body's scale.
inline float BallRadius(const engine::RigidBody& rb) {
  const auto* ball = rb.GetObject().GetComponent<engine::SphereCollider>();
  if (!ball) return 0;
  const engine::Vec3 s = glm::abs(rb.GetTransform().LossyScale());
  return ball->Radius() * std::max({s.x, s.y, s.z});
}

// Sweeping a racer's motion against the slide costs more than all the rest of
// its physics, so a racer sweeps only where one step could carry its ball
// through a surface: further towards it than half the ball's radius. Riding the
// slide, its floor and walls run along the motion, so only the motion across
// and up or down counts; in the air, where a pad or a ramp may face it, all of it.
inline bool NeedsSweep(const engine::Vec3& velocity, bool grounded, float radius) {
  const engine::Vec3 step = velocity * engine::Time::FixedDeltaTime();
  const float towards = grounded ? std::max(std::fabs(step.x), std::fabs(step.y)) : glm::length(step);
  return !(radius > 0) || towards > 0.5f * radius;
}

}  // namespace racer
