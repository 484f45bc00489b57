#pragma once
// Bridge to the social SDK (started on creation) and the analytics service
// (the game's three level events go through SendAnalytics).

#include <string>

#include "core/Singleton.h"
#include "engine/platform/Analytics.h"

class AdsManager : public Singleton<AdsManager> {
 public:
  void Awake() override;
  void InitCallback();
  /// The SDK's screens cover (false) or uncover (true) the game: time stands still while covered.
  void OnHideGame(bool isGameShown);

  void SendAnalytics(const std::string& name, const std::string& id, const std::string& content);
  void SendAnalytics(const std::string& name, const engine::Analytics::Parameters& param);
  void SendAnalytics(const std::string& name);
};
