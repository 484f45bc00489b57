/*
 * Each StartParticle overload starts the routine made by its _StartParticle twin, and those all
 * lead to Request, with a Placement telling which of position, rotation and parent apply. Request
 * has LoadParticle load and instantiate the template, then places the instance, waits out its time
 * and destroys it. The instance can vanish during a wait, so it is held as a Ref and tested again
 * before later use.
 */
#include "services/ParticleManager.h"

#include "core/Const.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/Scene.h"

// `path` and `act` are taken by value because the routine outlives the call; references could
// dangle across its waits.
engine::Routine ParticleManager::LoadParticle(std::string path, ObjectCallback act,
                                              engine::Ref<engine::Transform> parent) {
  auto request = engine::Resources::LoadTemplateAsync(path);
  while (!request->IsDone()) co_await engine::NextPhysicsStep{};
  auto loaded = request->Result();
  co_await engine::NextPhysicsStep{};
  engine::SceneObject* instance = loaded ? loaded->Instantiate(engine::Scene::Active(), parent.Get()) : nullptr;
  // A failed load still reaches the callback, with a null instance.
  if (act) act(instance);
}

engine::Routine ParticleManager::Request(std::string obj, Placement placement, engine::Vec3 pos, engine::Quat rot,
                                         float time, engine::Ref<engine::Transform> parent) {
  co_await engine::NextPhysicsStep{};
  engine::Ref<engine::SceneObject> instance;
  const bool underParent = placement == Placement::PositionUnderParent || placement == Placement::ParentOnly;
  if (underParent && !parent) co_return;  // the requester's body is gone: nothing to attach to
  // Named, not temporaries in the co_await: some compilers destroy those twice.
  engine::Routine load = LoadParticle(Const::PARTICLE_PATH + obj, [&instance](engine::SceneObject* o) { instance = o; },
                                      underParent ? parent : engine::Ref<engine::Transform>());
  // Request stays suspended here until the load ends, which keeps `instance` alive for the lambda
  // that writes to it by reference.
  co_await load;
  if (!instance) co_return;
  co_await engine::NextPhysicsStep{};  // every variant waits a step after the load
  if (!instance) co_return;
  // ParentOnly sets no position, leaving the effect where instantiating it under the parent put
  // it.
  if (placement != Placement::ParentOnly) {
    if (placement == Placement::PositionRotation)
      instance->GetTransform().SetPositionAndRotation(pos, rot);
    else
      instance->GetTransform().SetPosition(pos);
    co_await engine::NextPhysicsStep{};
  }
  // Only ParentOnly treats 0 as permanent; with the other placements a time of 0 still leads to
  // the destroy below.
  if (placement == Placement::ParentOnly && time == 0.0f) co_return;  // kept for good
  co_await engine::Seconds{time};
  if (instance) engine::Scene::Active().Destroy(instance.Get());
}

engine::Routine ParticleManager::_StartParticle(std::string obj, engine::Vec3 pos, engine::Quat rot, float time) {
  return Request(std::move(obj), Placement::PositionRotation, pos, rot, time, nullptr);
}
engine::Routine ParticleManager::_StartParticle(std::string obj, engine::Vec3 pos, float time) {
  return Request(std::move(obj), Placement::Position, pos, {}, time, nullptr);
}
// The raw parent pointer becomes a Ref as Request is called, so a parent destroyed during the
// first wait is noticed there.
engine::Routine ParticleManager::_StartParticle(std::string obj, engine::Vec3 pos, float time,
                                                engine::Transform* parent) {
  return Request(std::move(obj), Placement::PositionUnderParent, pos, {}, time, parent);
}
engine::Routine ParticleManager::_StartParticle(std::string obj, float time, engine::Transform* parent) {
  return Request(std::move(obj), Placement::ParentOnly, {}, {}, time, parent);
}

// Starts the effect without waiting for it. A routine that must go on only after the effect is
// gone can await the _StartParticle form instead.
void ParticleManager::StartParticle(std::string obj, engine::Vec3 pos, engine::Quat rot, float time) {
  StartRoutine(_StartParticle(std::move(obj), pos, rot, time));
}
void ParticleManager::StartParticle(std::string obj, engine::Vec3 pos, float time) {
  StartRoutine(_StartParticle(std::move(obj), pos, time));
}
void ParticleManager::StartParticle(std::string obj, engine::Vec3 pos, float time, engine::Transform* parent) {
  StartRoutine(_StartParticle(std::move(obj), pos, time, parent));
}
void ParticleManager::StartParticle(std::string obj, float time, engine::Transform* parent) {
  StartRoutine(_StartParticle(std::move(obj), time, parent));
}
