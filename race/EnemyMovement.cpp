/*
 * Runs one bot racer. The codec loads skin templates as the level's fields are read, so Start only
 * instantiates a chosen one and moves the placement from the root to the physics body. Update
 * makes the visuals and the checker follow that body, then drives it while the race is on. Die
 * sets isDie, which stops the driving and which LevelController reads when it ranks; touching a
 * position checker asks for new ranks.
 */
#include "race/EnemyMovement.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Json.h"
#include "engine/platform/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "race/LevelController.h"
#include "race/RacerVisuals.h"
#include "race/RankText.h"
#include "services/ParticleManager.h"

using engine::Vec3;

std::string engine::FieldCodec<TemplateRef>::Check(const Json& j) {
  return j.is_string() ? "" : "expected a template path";
}

void engine::FieldCodec<TemplateRef>::Write(const TemplateRef& v, engine::Json& out) { out = v.path; }

void engine::FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& v, FieldContext& ctx) {
  v.path = j.get<std::string>();
  v.loaded = Resources::LoadTemplate(v.path);
  if (!v.loaded) ctx.Warn("skin template \"" + v.path + "\" could not be loaded");
}

void EnemyMovement::Start() {
  rb = GetComponent<engine::RigidBody>();
  if (rb) {
    // Remembers the template's setting, because Update keeps switching the body's own flag.
    sweeps_ = rb->Continuous();
    ballRadius_ = racer::BallRadius(*rb);
  }
  engine::Transform* root = GetTransform().Parent();
  if (root) {
    // The body takes over the root's offset and the root goes to zero; otherwise a root at z 40
    // would count twice. The skin is later created under this zeroed root.
    GetTransform().SetLocalPosition(root->LocalPosition());
    root->SetLocalPosition({0, 0, 0});
  }
  if (skin) engine::Scene::Active().Destroy(skin.Get());
  skin = nullptr;
  if (!skins.empty()) {
    const auto& chosen = skins[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(skins.size())))];
    if (chosen.loaded) skin = chosen.loaded->Instantiate(engine::Scene::Active(), root);
  }
  if (skin) {
    followed = &skin->GetTransform();
    anim = skin->GetComponent<engine::Animator>();
  }
}

bool EnemyMovement::IsGrounded() const { return racer::Grounded(GetTransform(), layer); }

void EnemyMovement::Update() {
  engine::Transform& body = GetTransform();
  racer::FollowBody(body, followed.Get());
  // The player flips the sign of posOffset on touching the checker: for a bot at z 10 it moves
  // from 10.5 to 9.5, the other side of the bot.
  if (positionChecker) positionChecker->SetPosition(body.Position() + Vec3(0, 0, posOffset));
  racer::FloatLabel(body, followPosition.Get());
  racer::Pitch(followed.Get(), rb.Get());

  GameManager* gm = GameManager::Instance();
  if (!rb) return;
  if (!gm || !gm->IsGameplay() || isDie) {
    rb->SetContinuous(sweeps_);
    return;
  }
  const bool grounded = IsGrounded();
  if (grounded) {
    const Vec3 v = rb->Velocity();
    // Only z is driven, so sideways drift and vertical motion survive; in the air the bot keeps
    // the forward speed it had.
    rb->SetVelocity({v.x, v.y, speed});
  }
  rb->AddForce({engine::Random::Range(-5.0f, 5.0f), 0, 0}, engine::ForceMode::Force);
  // Decided after the velocity is set, so the check sees the speed of this frame.
  rb->SetContinuous(sweeps_ && racer::NeedsSweep(rb->Velocity(), grounded, ballRadius_));
  const Vec3 p = body.Position();
  // Written only outside the lane, so x 1.5 becomes 1.3 while a body inside it is not
  // repositioned.
  if (p.x < -1.3f || p.x > 1.3f) body.SetPosition({std::clamp(p.x, -1.3f, 1.3f), p.y, p.z});
}

void EnemyMovement::Die(Vec3 pos) {
  if (rb) {
    rb->SetContinuous(sweeps_);  // thrown off, it may go anywhere fast
    rb->SetConstraints(engine::kFreezeNone);
    speed = 0;
    rb->SetVelocity({0, 0, 0});
  }
  speed = 0;
  isDie = true;
  if (auto* pm = ParticleManager::Instance()) pm->StartParticle("Hit", pos, 2.0f);
  // Comes after the constraints are lifted and the velocity is zeroed, so the blast does not add
  // to the running speed. It is centred on the bot itself; pos only places the particle.
  if (rb) rb->AddExplosionForce(1000, GetTransform().Position(), 200, 0, engine::ForceMode::Force);
}

void EnemyMovement::Position() {
  GameManager* gm = GameManager::Instance();
  // With a level controller every bot is ranked again; without one the label just shows the stored
  // rank.
  if (gm && gm->levelController)
    gm->levelController->PositionEnemy();
  else if (position)
    position->SetText(RankText(rank));
}

void EnemyMovement::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider || collision.collider->GetObject().tag != "Finish") return;
  if (anim) anim->Play("Win");
  if (auto* pm = ParticleManager::Instance()) pm->StartParticle("Water_Drop", GetTransform().Position(), 2.0f);
  if (rb) {
    rb->SetVelocity({0, 0, 0});
    rb->SetConstraints(engine::kFreezeAll);
  }
}

void EnemyMovement::OnTriggerEnter(engine::Collider& other) {
  const std::string& tag = other.GetObject().tag;
  if (tag == "FinishLine") {
    isFinish = true;
    if (followPosition) followPosition->GetObject().SetActive(false);
    if (anim) anim->Play("LastJump");
  } else if (tag == "PositionChecker") {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsGameplay()) return;
    engine::Transform* parent = other.GetTransform().Parent();
    // The checker's parent leads to the bot it belongs to, which may be missing; this bot asks for
    // new ranks either way.
    EnemyMovement* owner = parent ? parent->GetObject().GetComponentInChildren<EnemyMovement>(true) : nullptr;
    if (owner) owner->Position();
    Position();
  }
}
