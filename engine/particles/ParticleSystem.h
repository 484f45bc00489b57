#pragma once
// A particle system on a scene object: emits particles from a shape at a rate
// and in bursts, moves them under gravity, fades and resizes them over their
// life, and keeps them for a renderer to read. Settings are in ParticleSettings.h.
//
// Systems advance in their Update by scaled time, so effects freeze while the
// time scale is 0. Simulate() drives a system by hand instead (a UI renderer
// advancing it by real time); from then on the system no longer advances by
// itself until the next Play(). Randomness comes from a per-system generator
// (main.seed, or one drawn from engine::Random on waking), so a seeded game
// replays its effects exactly. In an engine that never draws and is told to
// leave undrawn effects still (EngineConfig::stillUndrawnEffects, the game's
// --no-render), Update advances nothing. Particle storage is reserved for
// main.maxParticles up front: a running system allocates nothing.
//
// Positions are world coordinates in world simulation space, and the system's
// own (unscaled) coordinates in local space, where the renderer applies the
// object's transform.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/particles/ParticleSettings.h"
#include "engine/scene/Component.h"

namespace engine {

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float size = 1;       // current size, after size over lifetime
  float startSize = 1;
  Color color;          // current colour, after colour over lifetime
  Color startColor;
  float remainingLifetime = 0;
  float startLifetime = 0;
  float rotation = 0;         // degrees
  float angularVelocity = 0;  // degrees per second
  uint32_t randomSeed = 0;
};

class ParticleSystem : public Component {
 public:
  ParticleMain main;
  ParticleEmission emission;
  ParticleShape shape;
  ColorOverLifetime colorOverLifetime;
  SizeOverLifetime sizeOverLifetime;
  RotationOverLifetime rotationOverLifetime;
  TextureSheetAnimation textureSheetAnimation;

  /// Starts emitting from the beginning of a cycle (does nothing while already playing).
  void Play(bool withChildren = true);
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  /// Removes every live particle.
  void Clear(bool withChildren = true);
  /// Advances by `dt` seconds now, without restarting unless `restart` (which
  /// clears and starts a fresh cycle first). A system that never played starts playing.
  void Simulate(float dt, bool withChildren = true, bool restart = false);
  /// Emits `count` particles at once (within maxParticles).
  void Emit(int count);
  /// Adds one particle exactly as given (within maxParticles): tools and tests.
  void Emit(const Particle& particle);

  /// Emitting: played and not stopped, and (if not looping) within its duration.
  bool IsEmitting() const { return emitting_; }
  /// Emitting or with live particles (or, with children, any child alive).
  bool IsAlive(bool withChildren = true) const;
  size_t ParticleCount() const { return particles_.size(); }
  /// Copies up to out.size() live particles into `out`; returns how many.
  size_t GetParticles(std::span<Particle> out) const;
  const std::vector<Particle>& Particles() const { return particles_; }
  /// Every shown, enabled system, in the order they were shown (for renderers).
  static const std::vector<ParticleSystem*>& Shown();
  /// Seconds into the current emission cycle.
  float CycleTime() const { return static_cast<float>(time_); }

  ~ParticleSystem() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static uint32_t NextEffectSeed();
  bool shownListed_ = false;  // in its scene's list of shown systems
  void Restart();
  void Step(float dt);
  void EmitAt(double bornAt, double now);
  bool Full() const;
  void Age(Particle& p, float dt, const Vec3& gravity) const;
  void Reserve();
  template <class F> void ForChildren(F f);

  std::vector<Particle> particles_;
  ParticleRandom random_;
  double time_ = 0;
  double rateCarry_ = 0;
  bool emitting_ = false;
  bool everPlayed_ = false;
  bool manual_ = false;
  // Emission frame, refreshed each step from the transform.
  Mat4 emitFrame_{1};
  Quat emitRotation_{1, 0, 0, 0};
  Vec3 shapeScale_{1};
  float sizeScale_ = 1;
};

/// Registers "ParticleSystem" with the component registry (idempotent).
void RegisterParticleComponents();

}  // namespace engine
