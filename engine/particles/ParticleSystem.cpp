/*
 * Runs a particle effect: births are drawn from a shape and kept in a flat array for renderers to
 * read. Update and Simulate both lead into Step, which refreshes the emission frame, ages and
 * removes live particles, then walks the emission cycle and calls EmitAt for births. EmitAt passes
 * a newborn through the same Age as older particles. Play, Stop and Simulate steer this through
 * emitting_, everPlayed_ and manual_. The order of draws from random_ decides what a seeded effect
 * looks like.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/platform/EngineLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/SceneList.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
const Vec3 kGravity(0, -9.81f, 0);

float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// An evenly drawn height and an even angle spread directions uniformly over the sphere. The max
// keeps rounding from handing sqrt a negative number.
Vec3 RandomDirection(ParticleRandom& r) {
  const float z = 2 * r.Value() - 1;
  const float phi = kTwoPi * r.Value();
  const float s = std::sqrt(std::max(0.0f, 1 - z * z));
  return {s * std::cos(phi), s * std::sin(phi), z};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A point of the shape (shape space, unscaled) and the direction particles leave it in.
void SampleShape(const ParticleShape& shape, ParticleRandom& r, Vec3& point, Vec3& direction) {
  if (!shape.enabled) {
    point = Vec3(0);
    direction = Vec3(0, 0, 1);
    return;
  }
  switch (shape.shape) {
    case EmitShape::Sphere:
    case EmitShape::Hemisphere: {
      direction = RandomDirection(r);
      if (shape.shape == EmitShape::Hemisphere) direction.z = std::fabs(direction.z);
      // The cube root spreads points evenly through the volume: a draw of 0.125 lands at half the
      // radius, which encloses an eighth of the ball.
      point = direction * (shape.radius * std::cbrt(r.Value()));
      return;
    }
    case EmitShape::Cone: {
      // Points on the base disc leave at an angle that grows towards the rim.
      const float rho = std::sqrt(r.Value());
      const float phi = kTwoPi * r.Value();
      const Vec2 radial(std::cos(phi), std::sin(phi));
      point = Vec3(radial * (rho * shape.radius), 0);
      // With a draw of 0.25 rho is 0.5, so an angle of 30 degrees tilts this particle by 15. The
      // square root in rho spreads points evenly over the disc.
      const float tilt = rho * std::clamp(shape.angle, 0.0f, 90.0f) * kDegToRad;
      direction = Vec3(radial * std::sin(tilt), std::cos(tilt));
      return;
    }
    case EmitShape::Box:
      point = (Vec3(r.Value(), r.Value(), r.Value()) - 0.5f) * shape.size;
      direction = Vec3(0, 0, 1);
      return;
  }
}
}  // namespace

// Effects draw their seeds from a stream of their own: an effect that finishes
// loading a step earlier or later must not shift the game's random numbers. The
// stream restarts with each engine, so a second run in one process seeds as the first.
uint32_t ParticleSystem::NextEffectSeed() {
  struct SeedStream {
    uint32_t counter = 0;
  };
  uint32_t z = ++EngineLocal<SeedStream>().counter * 0x9e3779b9u;
  z = (z ^ (z >> 16)) * 0x85ebca6bu;
  z = (z ^ (z >> 13)) * 0xc2b2ae35u;
  // Setting the lowest bit keeps the seed from being 0, the value Awake reads as no seed chosen.
  return (z ^ (z >> 16)) | 1u;
}

void ParticleSystem::Awake() {
  random_.Seed(main.seed ? main.seed : NextEffectSeed());
  Reserve();
}

void ParticleSystem::Reserve() {
  particles_.reserve(static_cast<size_t>(std::clamp(main.maxParticles, 0, kMostParticles)));
}

namespace {
using ShownEffects = SceneList<ParticleSystem>;
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::Shown() {
  static const std::vector<ParticleSystem*> none;
  Scene* scene = Scene::ActivePtr();
  return scene ? ShownEffects::Of(*scene) : none;
}

// A scene torn down without hooks still frees its systems: never leave one listed.
ParticleSystem::~ParticleSystem() { ShownEffects::Leave(this, shownListed_); }

void ParticleSystem::OnEnable() {
  ShownEffects::Join(this, shownListed_);
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  ShownEffects::Leave(this, shownListed_);
  particles_.clear();
  emitting_ = false;
}

template <class F>
void ParticleSystem::ForChildren(F f) {
  // The search can return this system too, hence the test. Callers pass false on to the children,
  // so none of them starts a walk of its own.
  for (ParticleSystem* ps : GetObject().GetComponentsInChildren<ParticleSystem>())
    if (ps != this) f(*ps);
}

void ParticleSystem::Restart() {
  // A fixed seed replays the same sequence from here; without one the generator simply runs on.
  if (main.seed) random_.Seed(main.seed);
  time_ = 0;
  rateCarry_ = 0;
  emitting_ = true;
  everPlayed_ = true;
  Reserve();
}

void ParticleSystem::Play(bool withChildren) {
  if (withChildren) ForChildren([](ParticleSystem& c) { c.Play(false); });
  // Cleared even while emitting, so Play hands a system driven by Simulate back to Update without
  // restarting its cycle.
  manual_ = false;
  if (!emitting_) Restart();
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  if (withChildren) ForChildren([clear](ParticleSystem& c) { c.Stop(false, clear); });
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Clear(bool withChildren) {
  if (withChildren) ForChildren([](ParticleSystem& c) { c.Clear(false); });
  particles_.clear();
}

void ParticleSystem::Simulate(float dt, bool withChildren, bool restart) {
  if (withChildren) ForChildren([=](ParticleSystem& c) { c.Simulate(dt, false, restart); });
  manual_ = true;
  if (restart) {
    particles_.clear();
    Restart();
  } else if (!everPlayed_) {
    Restart();
  }
  Step(dt);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (emitting_ || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (ParticleSystem* ps : GetObject().GetComponentsInChildren<ParticleSystem>(true))
    if (ps != this && ps->IsAlive(false)) return true;
  return false;
}

size_t ParticleSystem::GetParticles(std::span<Particle> out) const {
  const size_t n = std::min(out.size(), particles_.size());
  std::copy_n(particles_.begin(), n, out.begin());
  return n;
}

// Nothing reads a world effect's particles but the drawing, so a run that
// never draws (the game's --no-render) leaves them unsimulated. Systems driven
// by hand through Simulate (a UI renderer reads those) always advance.
void ParticleSystem::Update() {
  if (manual_) return;
  const Engine* engine = Engine::Current();
  if (engine && engine->Config().noRender && engine->Config().stillUndrawnEffects) return;
  Step(Time::DeltaTime());
}

void ParticleSystem::Age(Particle& p, float dt, const Vec3& gravity) const {
  p.velocity += gravity * dt;
  p.position += p.velocity * dt;
  p.rotation += p.angularVelocity * dt;
  p.remainingLifetime -= dt;
  // Fraction of life spent: a lifetime of 2 seconds with 0.5 left gives 0.75. A lifetime of zero
  // or less counts as fully spent, which also avoids the division.
  const float life = p.startLifetime > 0 ? std::clamp(1 - p.remainingLifetime / p.startLifetime, 0.0f, 1.0f) : 1.0f;
  p.size = p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(life) : 1.0f);
  p.color = colorOverLifetime.enabled ? Multiply(p.startColor, colorOverLifetime.color.Evaluate(life)) : p.startColor;
}

bool ParticleSystem::Full() const {
  return particles_.size() >= static_cast<size_t>(std::clamp(main.maxParticles, 0, kMostParticles));
}

void ParticleSystem::EmitAt(double bornAt, double now) {
  if (Full()) return;
  Particle p;
  p.startLifetime = main.startLifetime.Pick(random_);
  p.remainingLifetime = p.startLifetime;
  Vec3 point{0}, direction{0, 0, 1};
  SampleShape(shape, random_, point, direction);
  const float speed = main.startSpeed.Pick(random_);
  if (main.simulationSpace == SimulationSpace::World) {
    p.position = Vec3(emitFrame_ * Vec4(point * shapeScale_, 1));
    p.velocity = emitRotation_ * direction * speed;
    p.startSize = main.startSize.Pick(random_) * sizeScale_;
  } else {
    p.position = point;
    p.velocity = direction * speed;
    p.startSize = main.startSize.Pick(random_);
  }
  p.startColor = main.startColor.Pick(random_);
  p.rotation = main.startRotation.Pick(random_);
  p.angularVelocity = rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Pick(random_) : 0.0f;
  p.randomSeed = random_.Next();
  const Vec3 gravity = main.simulationSpace == SimulationSpace::World
                           ? kGravity * main.gravityModifier
                           : glm::inverse(emitRotation_) * kGravity * main.gravityModifier;
  // Needed even at zero age: it sets size and color, which are still at their defaults. A particle
  // whose life ends within the step is dropped below.
  Age(p, static_cast<float>(std::max(0.0, now - bornAt)), gravity);
  if (p.remainingLifetime > 0) particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  // A zero step moves nothing and only refreshes the emission frame, so the particles appear where
  // the object is now.
  Step(0);
  const double now = time_;
  for (int i = 0; i < count && !Full(); ++i) EmitAt(now, now);
}

void ParticleSystem::Emit(const Particle& particle) {
  if (!Full()) particles_.push_back(particle);
}

void ParticleSystem::Step(float dt) {
  if (!std::isfinite(dt) || dt < 0) return;
  const Transform& t = GetTransform();
  emitRotation_ = t.Rotation();
  switch (main.scalingMode) {
    // The largest absolute component keeps the factor positive under mirroring: a scale of (-2, 1,
    // 1) gives 2.
    case ScalingMode::Hierarchy: shapeScale_ = t.LossyScale(), sizeScale_ = MaxAbs(shapeScale_); break;
    case ScalingMode::Local: shapeScale_ = t.LocalScale(), sizeScale_ = MaxAbs(shapeScale_); break;
    case ScalingMode::Shape: shapeScale_ = t.LossyScale(), sizeScale_ = 1; break;
  }
  emitFrame_ = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(emitRotation_);
  if (dt == 0) return;

  const Vec3 gravity = main.simulationSpace == SimulationSpace::World
                           ? kGravity * main.gravityModifier
                           : glm::inverse(emitRotation_) * kGravity * main.gravityModifier;
  // Ageing runs before emission because EmitAt ages newborns itself; the other way round they
  // would age twice.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    Age(p, dt, gravity);
    if (p.remainingLifetime <= 0) {
      // The last particle fills the gap, so the array's order is not kept, and i stays put because
      // the moved particle has not been aged yet.
      p = particles_.back();
      particles_.pop_back();
    } else {
      ++i;
    }
  }

  // Emission walks through the step cycle by cycle; births land at their exact
  // times and are aged from there to the end of their segment.
  const double cycle = std::max(0.001f, main.duration);
  double from = time_;
  double left = dt;
  while (emitting_ && left > 0) {
    // A segment ends with the step or the cycle, whichever comes first: with a looping cycle of 1,
    // a step of 0.5 from 0.75 splits into 0.75 to 1 and 0 to 0.25.
    const double to = std::min(from + left, cycle);
    if (emission.enabled) {
      const double rate = std::clamp(emission.rateOverTime, 0.0f, static_cast<float>(kMostParticles));
      const double total = rateCarry_ + rate * (to - from);
      // Births fall where the running total crosses whole numbers: a carry of 0.5, a rate of 10
      // and a segment of 0.25 seconds give a total of 3 and births 0.05, 0.15 and 0.25 seconds in.
      // With rate 0 the total stays below 1, so the division is not reached.
      for (double m = std::floor(rateCarry_) + 1; m <= total && !Full(); m += 1)
        EmitAt(from + (m - rateCarry_) / rate, to);
      // Only the fraction is carried, so births refused by a full system are lost, not postponed.
      rateCarry_ = total - std::floor(total);
      for (const Burst& b : emission.bursts)
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
          const double at = b.time + c * static_cast<double>(std::max(0.0f, b.interval));
          // Half open, so a burst on the boundary between two segments fires once, in the later
          // one.
          if (at >= from && at < to)
            for (int k = 0; k < b.count && !Full(); ++k) EmitAt(at, to);
        }
    }
    left -= to - from;
    from = to;
    if (from >= cycle) {
      if (main.looping) {
        from = 0;
      } else {
        emitting_ = false;
      }
    }
  }
  time_ = emitting_ ? from : std::min(from, cycle);
}

// Only setting groups are registered; particles, cycle time and play flags are runtime state and
// stay out.
void RegisterParticleComponents() {
  ComponentRegistry::Instance().Register<ParticleSystemRenderer>("ParticleSystemRenderer")
      .Field("material", &ParticleSystemRenderer::material);
  ComponentRegistry::Instance()
      .Register<ParticleSystem>("ParticleSystem")
      .Field("main", &ParticleSystem::main)
      .Field("emission", &ParticleSystem::emission)
      .Field("shape", &ParticleSystem::shape)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime)
      .Field("textureSheetAnimation", &ParticleSystem::textureSheetAnimation);
}

}  // namespace engine
