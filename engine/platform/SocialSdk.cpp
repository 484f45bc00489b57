#include "engine/platform/SocialSdk.h"

namespace engine {

namespace {
bool g_initialized = false;
bool g_failNext = false;
bool g_shown = true;
int g_activations = 0;
SocialSdk::HideCallback g_onHide;
}  // namespace

bool SocialSdk::IsInitialized() { return g_initialized; }

void SocialSdk::Init(InitCallback onInit, HideCallback onHide) {
  g_onHide = std::move(onHide);
  g_initialized = !g_failNext;
  g_failNext = false;
  if (onInit) onInit();
}

void SocialSdk::ActivateApp() {
  if (g_initialized) ++g_activations;
}

int SocialSdk::Activations() { return g_activations; }

void SocialSdk::SetGameShown(bool shown) {
  g_shown = shown;
  if (g_onHide) g_onHide(shown);
}

bool SocialSdk::GameShown() { return g_shown; }

void SocialSdk::SimulateInitFailure(bool fail) { g_failNext = fail; }

void SocialSdk::Reset() {
  g_initialized = g_failNext = false;
  g_shown = true;
  g_activations = 0;
  g_onHide = nullptr;
}

}  // namespace engine
