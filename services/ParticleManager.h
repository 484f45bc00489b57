#pragma once
// One-off visual effects by name: load the effect template, place it, keep it
// for `time` seconds of scaled time, then destroy it (time 0 with a parent:
// kept for good). Every request loads and instantiates afresh.

#include <functional>
#include <string>

#include "core/Singleton.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"

class ParticleManager : public Singleton<ParticleManager> {
 public:
  using ObjectCallback = std::function<void(engine::SceneObject*)>;

  engine::Routine _StartParticle(std::string obj, engine::Vec3 pos, engine::Quat rot, float time);
  engine::Routine _StartParticle(std::string obj, engine::Vec3 pos, float time);
  engine::Routine _StartParticle(std::string obj, engine::Vec3 pos, float time, engine::Transform* parent);
  engine::Routine _StartParticle(std::string obj, float time, engine::Transform* parent);

  void StartParticle(std::string obj, engine::Vec3 pos, engine::Quat rot, float time);
  void StartParticle(std::string obj, engine::Vec3 pos, float time);
  void StartParticle(std::string obj, engine::Vec3 pos, float time, engine::Transform* parent);
  void StartParticle(std::string obj, float time, engine::Transform* parent);

  engine::Routine LoadParticle(std::string path, ObjectCallback act, engine::Ref<engine::Transform> parent);

 private:
  enum class Placement { PositionRotation, Position, PositionUnderParent, ParentOnly };
  engine::Routine Request(std::string obj, Placement placement, engine::Vec3 pos, engine::Quat rot, float time,
                          engine::Ref<engine::Transform> parent);
};
