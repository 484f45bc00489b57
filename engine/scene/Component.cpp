/*
 * Connects a component to its scene and to the routine scheduler, and finds its printable type
 * name. Enable changes go to the scene, while routines go to the current scheduler with this
 * component's address as the owner, which StopAllRoutines later matches.
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/platform/Assert.h"
#include "engine/platform/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform& Component::GetTransform() const { return object_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  FLUME_ASSERT(life_.Alive() || destroying_, "A component was used after its scene died");
  if (enabled_ == enabled) return;
  // Stored before the dispatch, so hooks that run from it read the new value. On a hidden object
  // only the flag changes.
  enabled_ = enabled;
  if (object_ && object_->ActiveInHierarchy()) object_->GetScene().DispatchEnable(this, enabled);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  FLUME_ASSERT(life_.Alive() || destroying_, "A component was used after its scene died");
  if (!object_ || !object_->ActiveInHierarchy() || destroying_) {
    Log::Warning("A routine cannot start on the hidden object \"" + (object_ ? object_->name : std::string()) + "\"");
    return {};
  }
  auto* scheduler = RoutineScheduler::Current();
  if (!scheduler) return {};
  return scheduler->Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (auto* scheduler = RoutineScheduler::Current()) scheduler->Stop(handle);
}

void Component::StopAllRoutines() {
  if (auto* scheduler = RoutineScheduler::Current()) scheduler->StopAllOf(this);
}

// Prefers the registered name, else the demangled C++ name without its namespaces: "game::Door"
// gives "Door". The demangler allocates with malloc, hence std::free; if it fails, the raw name is
// used.
std::string Component::TypeName() const {
  if (const auto* info = ComponentRegistry::Instance().Find(typeid(*this))) return info->name;
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
  std::string full = status == 0 ? demangled.get() : typeid(*this).name();
  const auto colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace engine
