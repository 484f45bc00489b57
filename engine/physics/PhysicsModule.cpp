/*
 * Sets up physics at boot. One part creates the world service and fills it with gravity and the
 * layer matrix from the settings; the other registers the body and collider components with the
 * fields that templates may set. The two share no state here.
 */
#include "engine/physics/PhysicsModule.h"

#include <memory>

#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"

namespace engine {

PhysicsWorld* InstallPhysics(Engine& engine) {
  // A second call returns before the settings are read, so gravity and layer changes made since
  // the first call stay.
  if (auto* existing = engine.GetService<PhysicsWorld>()) return existing;
  const PhysicsSettings settings = PhysicsSettings::Load("Settings/Physics");
  settings.ApplyLayerNames();
  auto* world = engine.AddService(std::make_unique<PhysicsWorld>());
  world->SetGravity(settings.gravity);
  // Starting `b` at `a` visits each unordered pair once, a layer with itself included. Reading one
  // row is enough because the settings clear both bits of an ignored pair.
  for (int a = 0; a < Layers::kCount; ++a)
    for (int b = a; b < Layers::kCount; ++b)
      world->SetLayerCollision(a, b, (settings.collides[static_cast<size_t>(a)] >> b) & 1u);
  return world;
}

// Templates fill the fields straight into the members: they do it before the
// component is enabled, so there is no proxy yet to tell.
struct PhysicsComponentFields {
  // Registers the fields all colliders share and returns the builder, so that each caller can
  // chain the fields of its own shape.
  template <class T>
  static ComponentTypeBuilder<T> RegisterCollider(const char* name) {
    auto builder = ComponentRegistry::Instance().Register<T>(name);
    // The shared fields live on Collider; the registry wants them as members of T.
    builder.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
        .Field("friction", static_cast<float T::*>(&Collider::friction_))
        .Field("bounciness", static_cast<float T::*>(&Collider::bounciness_))
        .Field("center", static_cast<Vec3 T::*>(&Collider::center_));
    return builder;
  }

  // These are private-style member pointers gathered in one struct, and the strings are the names
  // that templates must use for the fields.
  static void Register() {
    ComponentRegistry::Instance()
        .Register<RigidBody>("RigidBody")
        .Field("mass", &RigidBody::mass_)
        .Field("drag", &RigidBody::drag_)
        .Field("angularDrag", &RigidBody::angularDrag_)
        .Field("useGravity", &RigidBody::useGravity_)
        .Field("isKinematic", &RigidBody::isKinematic_)
        .Field("constraints", &RigidBody::constraints_)
        .Field("continuous", &RigidBody::continuous_);
    RegisterCollider<BoxCollider>("BoxCollider").Field("size", &BoxCollider::size_);
    RegisterCollider<SphereCollider>("SphereCollider").Field("radius", &SphereCollider::radius_);
    RegisterCollider<CapsuleCollider>("CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
    // A mesh collider adds no field of its own to the shared ones.
    RegisterCollider<MeshCollider>("MeshCollider");
  }
};

void RegisterPhysicsComponents() { PhysicsComponentFields::Register(); }

}  // namespace engine
