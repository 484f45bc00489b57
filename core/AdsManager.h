#pragma once
// Bridge to the social SDK (started on creation) and the analytics service
// (the game's three level events go through SendAnalytics).

#include <string>

#include "core/Singleton.h"
#include "engine/loop/Analytics.h"

class AdsManager : public Singleton<AdsManager> {
 public:
  void Awake() override;
  void InitCallback();
  /// The SDK's screens cover (false) or uncover (true) the game: time stands still while
  /// covered, and an uncover brings back the time scale the game had (a paused race stays paused).
  void OnHideGame(bool isGameShown);
  /// The game's own time scale changes (race start, pause, resume, results) go through here:
  /// while the SDK covers the game such a change is kept for the moment it is shown again.
  static void SetTimeScale(float scale);

  void SendAnalytics(const std::string& name, const std::string& id, const std::string& content);
  void SendAnalytics(const std::string& name, const engine::Analytics::Parameters& param);
  void SendAnalytics(const std::string& name);

 private:
  bool covered_ = false;
  float scaleWhenShown_ = 1;  // what the game asked for, applied at the uncover
};
