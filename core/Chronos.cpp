/*
 * Runs an action after a delay by starting a routine on one shared runner. The static waits call
 * CheckInit first, so the instance they dereference exists; the routine then sleeps, notes the
 * first finished wait in IsInitDone and calls the action unless it is empty.
 */
#include "core/Chronos.h"

#include "core/Brevix.h"
#include "engine/scene/Scene.h"

void Chronos::CheckInit() {
  if (instance()) return;
  Brevix::Log("Chronos usage detected!!");
  Brevix::Log("Chronos Init...");
  engine::SceneObject* runner = engine::Scene::Active().CreateObject("[UTILITY]Chronos");
  runner->hideFlags = engine::kHideInHierarchy;
  set_instance(runner->AddComponent<Chronos>());
}

void Chronos::Awake() {
  // A second runner removes its own object, so the first one and its pending waits stay in place.
  if (instance() && instance() != this) {
    engine::Scene::Active().Destroy(&GetObject());
    return;
  }
  set_instance(this);
}

void Chronos::WaitOnSecond(Action act, float delay) {
  CheckInit();
  instance()->StartRoutine(instance()->_WaitOnSecond(std::move(act), delay));
}

void Chronos::WaitOnRealtimeSecond(Action act, float delay) {
  CheckInit();
  instance()->StartRoutine(instance()->_WaitOnRealtimeSecond(std::move(act), delay));
}

engine::Routine Chronos::_WaitOnSecond(Action act, float delay) {
  co_await engine::Seconds{delay};
  IsInitDone();
  if (act) act();
}

engine::Routine Chronos::_WaitOnRealtimeSecond(Action act, float delay) {
  co_await engine::RealSeconds{delay};
  IsInitDone();
  if (act) act();
}

void Chronos::IsInitDone() {
  if (chronosInit) return;
  Brevix::Log("Chronos Init Done!");
  chronosInit = true;
}
