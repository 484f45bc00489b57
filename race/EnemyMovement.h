#pragma once
// A bot racer: constant speed, random sideways jitter, a random skin, a
// floating rank label and a checker volume that detects overtaking.

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"
#include "engine/resources/Template.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

/// A template named by its resource path in a level file; loaded when the level is.
struct TemplateRef {
  std::string path;
  std::shared_ptr<const engine::Template> loaded;
};

class EnemyMovement : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::RigidBody> rb;
  float speed = 0;
  engine::Ref<engine::Transform> followed;
  engine::Ref<engine::Transform> positionChecker;
  bool isDie = false;
  bool isFinish = false;
  int rank = 0;
  float posOffset = 0.5f;
  std::vector<TemplateRef> skins;
  engine::Ref<engine::SceneObject> skin;
  engine::Ref<engine::RectTransform> followPosition;
  engine::Ref<engine::Text> position;
  engine::LayerMask layer;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool IsGrounded() const;
  /// Knocked off by the player at world point `pos`.
  void Die(engine::Vec3 pos);
  /// Re-ranks all bots and rewrites this bot's label.
  void Position();

 private:
  bool sweeps_ = true;       // the template asks for swept motion
  float ballRadius_ = 0;
};

namespace engine {
/// Skins are template paths; they are parsed when the level is loaded.
template <>
struct FieldCodec<TemplateRef> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, TemplateRef& v, FieldContext& ctx);
  static void Write(const TemplateRef& v, Json& out);
};
}  // namespace engine
