#pragma once
// The application object: owns the scene, clocks, routines, input, preferences
// and services, and runs the frame loop. One Engine is current at a time; the
// static facades (Time, Input, Prefs, Scene::Active, EngineLocal) read it
// through the one current-engine pointer (CurrentEngineParts). As it starts it
// runs the resets that static game state registered (EngineStart.h).

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/loop/EngineConfig.h"
#include "engine/platform/EngineLocal.h"
#include "engine/loop/FramePacer.h"
#include "engine/loop/Service.h"
#include "engine/loop/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

class Scene;

/// Something that feeds input each frame (platform events, a script, the autopilot).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Pump(InputState& input, uint64_t frame) = 0;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  const EngineConfig& Config() const { return config_; }
  Scene& GetScene() { return *scene_; }
  Clocks& GetClocks() { return clocks_; }
  InputState& GetInput() { return input_; }
  RoutineScheduler& Routines() { return routines_; }
  PrefsStore& GetPrefs() { return *prefs_; }
  /// The user data folder (created if missing).
  const std::string& DataDir() const { return dataDir_; }
  /// Module state that lives as long as this engine (see EngineLocal.h).
  EngineLocals& Locals() { return *locals_; }

  /// Adds a system whose phases run after those added before it. Install every
  /// service before the first frame; one added during a frame (a first tween
  /// started by a click) is kept and found at once, but its phases start with
  /// the next frame, after one warning.
  template <class S>
  S* AddService(std::unique_ptr<S> service) {
    S* raw = service.get();
    AddServiceEntry({typeid(S), std::move(service)});
    return raw;
  }
  /// The first service that is an S, or none; the answer is kept until a service is added.
  template <class S>
  S* GetService() const {
    const size_t slot = ServiceSlot<S>();
    if (slot < serviceCache_.size() && serviceCache_[slot].known) return static_cast<S*>(serviceCache_[slot].service);
    S* found = nullptr;
    for (const auto* list : {&services_, &lateServices_})
      for (const auto& e : *list)
        if (!found) found = dynamic_cast<S*>(e.service.get());
    if (slot >= serviceCache_.size()) serviceCache_.resize(slot + 1);
    serviceCache_[slot] = {true, found};
    return found;
  }
  void AddInputSource(InputSource* source) { inputSources_.push_back(source); }
  void RemoveInputSource(InputSource* source);

  /// One whole frame, in the order written at its definition.
  void RunFrame();
  /// Frames until a quit request or the configured frame count; returns the exit status.
  int Run();
  /// Runs frames until `seconds` of real (virtual) time have passed.
  void RunFor(double seconds);
  void RunFrames(long long n);

 private:
  friend const EngineParts* CurrentEngineParts();
  struct ServiceEntry {
    std::type_index type;
    std::unique_ptr<Service> service;
  };
  void AddServiceEntry(ServiceEntry entry);
  static size_t NextServiceSlot();
  template <class S>
  static size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
  }
  void AdvanceClocks();
  void RunFixedSteps();
  void WaitForNextFrame();

  EngineConfig config_;
  EngineParts parts_;
  std::unique_ptr<EngineLocals> locals_;
  std::string dataDir_;
  Clocks clocks_;
  InputState input_;
  RoutineScheduler routines_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Scene> scene_;
  std::vector<ServiceEntry> services_;
  std::vector<ServiceEntry> lateServices_;  // added during a frame; they join at its end
  struct CachedService {
    bool known = false;
    void* service = nullptr;
  };
  mutable std::vector<CachedService> serviceCache_;  // GetService's answers, by service type slot
  bool inFrame_ = false;
  std::vector<InputSource*> inputSources_;
  double lastTick_ = -1;
  FramePacer pacer_;
};

}  // namespace engine
