/*
 * Each frame Update gathers the shown labels of the player and the bots, has Targets work out an
 * opacity for each, then eases the texts' alpha towards it. Targets projects the labels to screen
 * boxes, fades them by depth and drops those covered by a more important one. The labels_, texts_
 * and targets_ lists run in parallel, one index per label, so an entry must go into labels_ and
 * texts_ together.
 */
#include "race/RankLabels.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "race/EnemyMovement.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "race/RacerVisuals.h"

using engine::Vec2;
using engine::Vec3;

namespace {

struct OnScreen {
  Vec2 centre{0}, half{0};
  float depth = 0;
};

bool Overlap(const OnScreen& a, const OnScreen& b) {
  return std::fabs(a.centre.x - b.centre.x) < a.half.x + b.half.x &&
         std::fabs(a.centre.y - b.centre.y) < a.half.y + b.half.y;
}

}  // namespace

void RankLabels::Targets(const engine::Camera& cam, float viewHeight, std::span<const Label> labels, bool racing,
                         std::span<float> targets) {
  const size_t n = std::min(labels.size(), targets.size());
  // Pixels that one metre spans at depth 1; dividing by a label's depth gives the scale there. A
  // 1920-pixel view at 60 degrees gives 1920 / (2 * 0.577), about 1663, so about 166 at 10 metres.
  const float pixelsPerMetreAtOne = viewHeight / (2 * std::tan(glm::radians(cam.fieldOfView) / 2));
  constexpr size_t kMost = 32;  // a level has eight racers
  OnScreen seen[kMost];
  size_t order[kMost];
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    targets[i] = 0;
    if (!racing || labels[i].out || i >= kMost) continue;
    const Vec3 s = cam.WorldToScreenPoint(labels[i].world);
    if (s.z <= cam.nearClip) continue;
    const float scale = pixelsPerMetreAtOne / s.z;
    seen[i] = {Vec2(s.x, s.y + labels[i].slid), labels[i].size * (0.5f * kInkShare * scale), s.z};
    // A linear fade by depth: at 16 metres (20 - 16) / (20 - 12) gives 0.5, which the near fade
    // then multiplies. Labels left at zero don't compete for space.
    targets[i] = std::clamp((kGoneAt - s.z) / (kGoneAt - kFullUntil), 0.0f, 1.0f) * engine::Canvas::NearFadeAt(s.z);
    if (targets[i] > 0) order[count++] = i;
  }
  // The player's label first, then nearest first; a label covered by one already kept goes.
  std::sort(order, order + count, [&](size_t a, size_t b) {
    if (labels[a].player != labels[b].player) return labels[a].player;
    return seen[a].depth < seen[b].depth;
  });
  // The order runs from most to least important, so a label is tested only against those before
  // it. One already dropped has target 0 and hides nothing.
  for (size_t k = 0; k < count; ++k)
    for (size_t j = 0; j < k; ++j)
      if (targets[order[j]] > 0 && Overlap(seen[order[k]], seen[order[j]])) {
        targets[order[k]] = 0;
        break;
      }
}

void RankLabels::Update(const LevelController& level) {
  if (racer::Undrawn()) return;  // undrawn, their opacity is nobody's concern
  labels_.clear();
  texts_.clear();
  auto add = [&](engine::RectTransform* holder, engine::Text* text, bool player, bool out) {
    if (!holder || !text || !holder->GetObject().ActiveInHierarchy()) return;
    auto* canvas = holder->GetComponent<engine::Canvas>();
    if (canvas) canvas->slidesClear = true;  // a label moves off the HUD rather than vanish
    const float unit = canvas ? canvas->worldUnit : 0.01f;
    labels_.push_back(
        {holder->GetTransform().Position(), holder->sizeDelta * unit, player, out, canvas ? canvas->Slid() : 0.0f});
    texts_.push_back(text);
  };
  if (level.player) add(level.player->followPosition.Get(), level.player->position.Get(), true, false);
  for (const auto& bot : level.enemies)
    if (bot) add(bot->followPosition.Get(), bot->position.Get(), false, bot->isDie);

  const engine::Camera* cam = engine::Camera::Main();
  const GameManager* gm = GameManager::Instance();
  targets_.assign(labels_.size(), 0.0f);
  if (cam) Targets(*cam, static_cast<float>(engine::Screen::Height()), labels_, gm && gm->IsGameplay(), targets_);
  const float dt = engine::Time::UnscaledDeltaTime();
  for (size_t i = 0; i < texts_.size(); ++i) {
    const float a = texts_[i]->GetAlpha();
    // The step is capped both ways: with dt 0.02 alpha rises by at most 0.1 and falls by at most
    // 0.24, and it doesn't pass its target.
    texts_[i]->SetAlpha(a + std::clamp(targets_[i] - a, -kFadeOutPerSecond * dt, kFadeInPerSecond * dt));
  }
}
