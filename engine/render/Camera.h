#pragma once
// The view the scene is drawn from: it looks along its object's +z with a
// vertical field of view; aspect is the render target's width / height.
// Screen points are window pixels with the origin at the top-left corner.

#include <vector>

#include "engine/math/Ray.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Camera : public Component {
 public:
  /// depthTextureMode flags. Any of them turns on what a depth texture of the
  /// opaque pass would give the surfaces drawn after it: the water's foam line
  /// where things stand in it (see Renderer); normals and motion vectors are not
  /// drawn, their flags ask for depth alone.
  static constexpr int kDepthNone = 0, kDepth = 1, kDepthNormals = 2, kMotionVectors = 4;

  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500;
  Color clearColor{0.55f, 0.82f, 0.96f, 1};
  Color skyTop{0, 0, 0, 0};     // with either sky colour set (alpha > 0) the clear is the gradient
  Color skyBottom{0, 0, 0, 0};
  int depthTextureMode = kDepthNone;

  Camera();
  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The first shown, enabled camera tagged "MainCamera", else the first shown, enabled one.
  static Camera* Main();
  bool HasSkyGradient() const { return skyTop.a > 0 || skyBottom.a > 0; }
  bool WantsDepthTexture() const { return depthTextureMode != kDepthNone; }

  float Aspect() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  /// Pixels from the top-left corner; z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// The ray from the camera through a screen point.
  Ray ScreenPointToRay(const Vec2& screen) const;
  /// The world point `screen.z` metres in front of the camera under a screen point.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;

 private:
  bool listed_ = false;  // in its scene's camera list
};

}  // namespace engine
