/*
 * Runs the count as a routine tied to the screen's visibility, while LateUpdate keeps the `you`
 * marker over the player's racer. The routine waits three seconds and then half a second on "GO!"
 * before BeginRace hands over to the HUD.
 */
#include "ui/UICountdown.h"

#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "engine/render/Camera.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "services/AudioManager.h"
#include "services/ScreenOptimizer.h"
#include "ui/UIManager.h"

void UICountdown::OnEnable() {
  if (countdown) countdown->SetText("3");
  // A routine still running would count alongside the new one and start the race a second time.
  if (StartCountdown.Running()) StopRoutine(StartCountdown);
  StartCountdown = StartRoutine(_StartCountdown());
}

void UICountdown::OnDisable() {
  if (StartCountdown.Running()) StopRoutine(StartCountdown);
}

void UICountdown::LateUpdate() {
  if (!you) return;
  GameManager* gm = GameManager::Instance();
  const engine::Camera* cam = engine::Camera::Main();
  const PlayerMovement* player = gm && gm->levelController ? gm->levelController->player.Get() : nullptr;
  const engine::RectTransform* area = you->GetTransform().Parent()
                                          ? you->GetTransform().Parent()->GetComponent<engine::RectTransform>()
                                          : nullptr;
  bool seen = false;
  if (cam && player && area) {
    // Over the racer's head, where its rank label floats once the race runs.
    const engine::Vec3 s = cam->WorldToScreenPoint(player->GetTransform().Position() + engine::Vec3(0, 0.7f, 0));
    const engine::UiRect box = area->ScreenRect();
    const engine::Vec2 canvasSize = area->CanvasRect().Size();
    // A point nearer than the near plane, or behind the camera, has no usable screen position, and
    // an empty box would lead to a division by zero below.
    if (s.z > cam->nearClip && box.Size().x > 0 && box.Size().y > 0) {
      const engine::Vec2 perUnit = box.Size() / canvasSize;
      you->anchorMin = you->anchorMax = engine::Vec2(0);
      // Converts pixels to canvas units from the parent's bottom-left corner, flipping y. If the
      // parent is 540 pixels wide for 1080 units, perUnit.x is 0.5 and a point 100 pixels in lands
      // at 200.
      you->anchoredPosition = engine::Vec2((s.x - box.min.x) / perUnit.x, (box.max.y - s.y) / perUnit.y);
      seen = true;
    }
  }
  you->GetObject().SetActive(seen);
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
  // Set before the HUD is shown, since UIGameplay::EnableUI asks for the player's true place only
  // while gameplay is on.
  gm->SetIsGameplay(true);
  // Only the first call arms the check: a slow phone drops its resolution once per run and keeps it.
  if (gm->optimizer) gm->optimizer->CheckFPS();
  if (auto* ui = UIManager::Instance()) ui->UIState(UISTATE::INGAME, 0);
}
