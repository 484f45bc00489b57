#include "engine/platform/SocialSdk.h"

#include "engine/loop/EngineLocal.h"

namespace engine {

namespace {
// The stand-in's state: the game's hide callback must not outlive its engine.
struct SdkState {
  bool initialized = false;
  bool failNext = false;
  bool shown = true;
  int activations = 0;
  SocialSdk::HideCallback onHide;
};
SdkState& State() { return EngineLocal<SdkState>(); }
}  // namespace

bool SocialSdk::IsInitialized() { return State().initialized; }

void SocialSdk::Init(InitCallback onInit, HideCallback onHide) {
  State().onHide = std::move(onHide);
  State().initialized = !State().failNext;
  State().failNext = false;
  if (onInit) onInit();
}

void SocialSdk::ActivateApp() {
  if (State().initialized) ++State().activations;
}

int SocialSdk::Activations() { return State().activations; }

void SocialSdk::SetGameShown(bool shown) {
  State().shown = shown;
  if (State().onHide) State().onHide(shown);
}

bool SocialSdk::GameShown() { return State().shown; }

void SocialSdk::SimulateInitFailure(bool fail) { State().failNext = fail; }

void SocialSdk::Reset() {
  State().initialized = State().failNext = false;
  State().shown = true;
  State().activations = 0;
  State().onHide = nullptr;
}

}  // namespace engine
