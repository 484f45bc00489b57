/*
 * Keeps a few flags, a count and one callback per engine, and each static method works on that
 * record through LocalSdkState. Covering the game runs through SetGameShown, whether a caller or
 * the H key in TakeInput asks for it, and the callback stored by Init hears of it.
 */
#include "engine/platform/SocialSdk.h"

#include "engine/platform/EngineLocal.h"
#include "engine/platform/Input.h"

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
SdkState& LocalSdkState() { return EngineLocal<SdkState>(); }
}  // namespace

bool SocialSdk::IsInitialized() { return LocalSdkState().initialized; }

void SocialSdk::Init(InitCallback onInit, HideCallback onHide) {
  LocalSdkState().onHide = std::move(onHide);
  // A requested failure lasts for one Init: initialized becomes false here and the next line
  // clears the request, so a later Init succeeds.
  LocalSdkState().initialized = !LocalSdkState().failNext;
  LocalSdkState().failNext = false;
  // Called after a failed start too, so the caller learns the outcome from IsInitialized.
  if (onInit) onInit();
}

void SocialSdk::ActivateApp() {
  if (LocalSdkState().initialized) ++LocalSdkState().activations;
}

int SocialSdk::Activations() { return LocalSdkState().activations; }

void SocialSdk::SetGameShown(bool shown) {
  LocalSdkState().shown = shown;
  // The state is stored first, so GameShown already gives the new value inside the callback.
  if (LocalSdkState().onHide) LocalSdkState().onHide(shown);
}

bool SocialSdk::GameShown() { return LocalSdkState().shown; }

void SocialSdk::TakeInput(InputState& input) {
  if (input.KeyPressed(Key::H)) SetGameShown(!GameShown());
  if (!GameShown()) input.TakeAway({Key::F12});
}

void SocialSdk::SimulateInitFailure(bool fail) { LocalSdkState().failNext = fail; }

void SocialSdk::Reset() {
  LocalSdkState().initialized = LocalSdkState().failNext = false;
  LocalSdkState().shown = true;
  LocalSdkState().activations = 0;
  LocalSdkState().onHide = nullptr;
}

}  // namespace engine
