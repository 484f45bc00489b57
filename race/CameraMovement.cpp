#include "race/CameraMovement.h"

#include "core/GameManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "race/FinishLine.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"

using engine::Vec3;

void CameraMovement::Start() { startPos = GetTransform().Position(); }

// LateUpdate, so the camera sees the racer where this frame's physics and steering left it.
void CameraMovement::LateUpdate() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsGameplay() || !gm->levelController || !gm->levelController->player) return;
  PlayerMovement& player = *gm->levelController->player;
  const Vec3 p = player.GetTransform().Position();
  engine::Transform& t = GetTransform();
  if (player.isFinish) {
    if (!isFinish) {
      isFinish = true;
      Win();
    }
    t.SetPosition(Vec3(offset.x, p.y + offset.y, p.z - offset.z) + KickOffset());
    t.LookAt(p);
    ClearFinishGate(t.Position());
    return;
  }
  const float x = gm->isVideo ? p.x + 0.6f : t.Position().x;
  Vec3 pos{x, p.y + 3.0f, p.z - 7.37f};
  if (pos.y < 6.44f) pos.y = 6.44f;
  t.SetPosition(pos + KickOffset());
}

// The kick has no sideways part, so the chase view's kept x never drifts.
Vec3 CameraMovement::KickOffset() const { return Vec3(0, 0.18f, -0.3f) * kick_; }

void CameraMovement::Kick() {
  kickTween_.Kill();
  kick_ = 1;
  engine::Ref<CameraMovement> self(this);
  kickTween_ = engine::Tweens::To(
      *this, [self] { return self ? self->kick_ : 0.0f; }, [self](float v) { if (self) self->kick_ = v; }, 0.0f,
      kKickSeconds);
}

// The finish view's path crosses the gate's plane right after the racer does;
// hiding the gate as the camera nears it keeps the banner out of the lens.
void CameraMovement::ClearFinishGate(const Vec3& cameraPos) {
  GameManager* gm = GameManager::Instance();
  FinishLine* gate = gm && gm->levelController ? gm->levelController->finishLine.Get() : nullptr;
  if (gateHidden_ || !gate || cameraPos.z < gate->GetTransform().Position().z - kGateClearance) return;
  gateHidden_ = true;
  for (engine::MeshRenderer* r : gate->GetObject().GetComponentsInChildren<engine::MeshRenderer>())
    if (r->Enabled()) r->SetEnabled(false);
}

void CameraMovement::Win() {
  offset = {GetTransform().Position().x, 3.0f, 7.37f};
  engine::Ref<CameraMovement> self(this);
  auto axis = [self](int i) {
    return [self, i] { return self ? self->offset[i] : 0.0f; };
  };
  auto set = [self](int i) {
    return [self, i](float v) {
      if (self) self->offset[i] = v;
    };
  };
  engine::Tweens::To(*this, axis(0), set(0), 2.8f, 0.5f);
  engine::Tweens::To(*this, axis(1), set(1), 2.45f, 0.5f);
  engine::Tweens::To(*this, axis(2), set(2), 2.7f, 0.5f);
}

void CameraMovement::ResetCamera() {
  engine::Tweens::KillAll();
  GetTransform().SetPosition(startPos);
  GetTransform().SetEulerAngles({35, -8, 0});
  isFinish = false;
  kick_ = 0;
  gateHidden_ = false;
}
