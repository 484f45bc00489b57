#include "core/AdsManager.h"

#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/SocialSdk.h"

void AdsManager::Awake() {
  if (engine::SocialSdk::IsInitialized()) {
    engine::SocialSdk::ActivateApp();
    return;
  }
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

void AdsManager::OnHideGame(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

void AdsManager::SendAnalytics(const std::string& name, const std::string& id, const std::string& content) {
  engine::Analytics::LogEvent(name, id, content);
}

void AdsManager::SendAnalytics(const std::string& name, const engine::Analytics::Parameters& param) {
  engine::Analytics::LogEvent(name, param);
}

void AdsManager::SendAnalytics(const std::string& name) { engine::Analytics::LogEvent(name); }
