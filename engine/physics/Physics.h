#pragma once
// Queries and settings of the running physics world (installed with
// InstallPhysics). Ray casts see the world as of the last physics step plus
// colliders added since; triggers and disabled colliders are never hit.

#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/resources/Template.h"
#include "engine/scene/Layers.h"

namespace engine {

class Physics {
 public:
  /// The closest non-trigger collider on a layer in `mask` along the ray, within
  /// `maxDistance`. Fills `hit` when given and something was hit.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e5f,
                      LayerMask mask = LayerMask::Everything(), RaycastHit* hit = nullptr);

  static Vec3 Gravity();
  static void SetGravity(const Vec3& gravity);

  /// The collision matrix: whether objects on layers a and b pass through each other.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  /// Starts building, on one worker thread, the collision trees that the mesh
  /// colliders of `t` will need once instantiated under an unscaled parent, so
  /// that a level prepared ahead (while a result shows) costs no tree on load,
  /// and a level being loaded builds them while it is instantiated.
  /// Any thread; a tree that goes unused is dropped with its mesh.
  static void BuildCollidersAhead(const Template& t);
  /// A Template::ObjectRead for level loads: the tree of an object's mesh
  /// collider starts (on the same one worker) as soon as the object is read, while
  /// the rest of its file is parsed. BuildCollidersAhead afterwards starts any
  /// tree this could not (an object read the long way, a scale set after children).
  static void BuildColliderAsRead(const Template::Node& node, const Vec3& scale);
};

}  // namespace engine
