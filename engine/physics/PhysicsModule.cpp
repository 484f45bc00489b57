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
  if (auto* existing = engine.GetService<PhysicsWorld>()) return existing;
  const PhysicsSettings settings = PhysicsSettings::Load("Settings/Physics");
  settings.ApplyLayerNames();
  auto* world = engine.AddService(std::make_unique<PhysicsWorld>());
  world->SetGravity(settings.gravity);
  for (int a = 0; a < Layers::kCount; ++a)
    for (int b = a; b < Layers::kCount; ++b)
      world->SetLayerCollision(a, b, (settings.collides[static_cast<size_t>(a)] >> b) & 1u);
  return world;
}

namespace {
template <class T>
ComponentTypeBuilder<T> RegisterCollider(const char* name) {
  auto builder = ComponentRegistry::Instance().Register<T>(name);
  // The shared fields live on Collider; the registry wants them as members of T.
  builder.Field("isTrigger", static_cast<bool T::*>(&T::isTrigger))
      .Field("friction", static_cast<float T::*>(&T::friction))
      .Field("bounciness", static_cast<float T::*>(&T::bounciness))
      .Field("center", static_cast<Vec3 T::*>(&T::center));
  return builder;
}
}  // namespace

void RegisterPhysicsComponents() {
  ComponentRegistry::Instance()
      .Register<RigidBody>("RigidBody")
      .Field("mass", &RigidBody::mass)
      .Field("drag", &RigidBody::drag)
      .Field("angularDrag", &RigidBody::angularDrag)
      .Field("useGravity", &RigidBody::useGravity)
      .Field("isKinematic", &RigidBody::isKinematic)
      .Field("constraints", &RigidBody::constraints)
      .Field("continuous", &RigidBody::continuous);
  RegisterCollider<BoxCollider>("BoxCollider").Field("size", &BoxCollider::size);
  RegisterCollider<SphereCollider>("SphereCollider").Field("radius", &SphereCollider::radius);
  RegisterCollider<CapsuleCollider>("CapsuleCollider")
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  RegisterCollider<MeshCollider>("MeshCollider");
}

}  // namespace engine
