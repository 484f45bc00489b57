/*
 * Starts the social SDK, stops game time while its screens cover the game, and forwards events to
 * the analytics service. OnHideGame and SetTimeScale share the covered flag and the remembered
 * scale: a cover records the scale and sets time to zero, and later changes go into that record
 * until the uncover applies it.
 */
#include "core/AdsManager.h"

#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/SocialSdk.h"

void AdsManager::Awake() {
  if (engine::SocialSdk::IsInitialized()) {
    engine::SocialSdk::ActivateApp();
    return;
  }
  // The callbacks may run after this object is gone; the reference then tests false and they do
  // nothing.
  engine::Ref<AdsManager> self(this);
  engine::SocialSdk::Init([self] { if (self) self->InitCallback(); },
                          [self](bool shown) { if (self) self->OnHideGame(shown); });
}

void AdsManager::InitCallback() {
  if (engine::SocialSdk::IsInitialized())
    engine::SocialSdk::ActivateApp();
  else
    engine::Log::Info("Failed to Initialize the Social SDK");
}

void AdsManager::OnHideGame(bool isGameShown) {
  if (!isGameShown) {
    if (!covered_) scaleWhenShown_ = engine::Time::TimeScale();  // a second cover must not forget it
    covered_ = true;
    engine::Time::SetTimeScale(0);
    return;
  }
  if (!covered_) return;  // shown without a cover: nothing of ours to give back
  covered_ = false;
  engine::Time::SetTimeScale(scaleWhenShown_);
}

void AdsManager::SetTimeScale(float scale) {
  // Only a covered game asks for the manager: this never creates one.
  if (!engine::SocialSdk::GameShown())
    if (AdsManager* ads = Instance(); ads && ads->covered_) {
      // Covered at scale 1, a pause stores 0 here, so the uncover leaves time stopped.
      ads->scaleWhenShown_ = scale;
      return;
    }
  engine::Time::SetTimeScale(scale);
}

void AdsManager::SendAnalytics(const std::string& name, const std::string& id, const std::string& content) {
  engine::Analytics::LogEvent(name, id, content);
}

void AdsManager::SendAnalytics(const std::string& name, const engine::Analytics::Parameters& param) {
  engine::Analytics::LogEvent(name, param);
}

void AdsManager::SendAnalytics(const std::string& name) { engine::Analytics::LogEvent(name); }
