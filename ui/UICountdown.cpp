#include "ui/UICountdown.h"

#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "services/AudioManager.h"
#include "services/ScreenOptimizer.h"
#include "ui/UIManager.h"

void UICountdown::OnEnable() {
  if (countdown) countdown->SetText("3");
  if (StartCountdown.Running()) StopRoutine(StartCountdown);
  StartCountdown = StartRoutine(_StartCountdown());
}

void UICountdown::OnDisable() {
  if (StartCountdown.Running()) StopRoutine(StartCountdown);
}

engine::Routine UICountdown::_StartCountdown() {
  for (int counter = 3; counter > 0; --counter) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySFX(SFX::READY);
    if (countdown) countdown->SetText(std::to_string(counter));
    co_await engine::Seconds{1};
  }
  if (countdown) countdown->SetText("GO!");
  if (auto* audio = AudioManager::Instance()) audio->PlaySFX(SFX::GO);
  co_await engine::Seconds{0.5f};
  BeginRace();
}

void UICountdown::BeginRace() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (!gm->levelController) {  // no level to race: back to the menu, which says so
    if (auto* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, 0);
    return;
  }
  if (auto* ads = AdsManager::Instance()) ads->SendAnalytics("level_start", "level", std::to_string(gm->Level()));
  gm->SetIsGameplay(true);
  // Only the first call arms the check: a slow phone drops its resolution once per run and keeps it.
  if (gm->optimizer) gm->optimizer->CheckFPS();
  if (auto* ui = UIManager::Instance()) ui->UIState(UISTATE::INGAME, 0);
}
