#pragma once
// Boot helpers for the physics module.

namespace engine {

class Engine;
class PhysicsWorld;

/// Adds the physics world to `engine` (once) after loading the layer names and
/// the collision matrix from the settings resource "Settings/Physics".
PhysicsWorld* InstallPhysics(Engine& engine);
/// Registers RigidBody and the colliders with the component registry. Idempotent.
void RegisterPhysicsComponents();

}  // namespace engine
