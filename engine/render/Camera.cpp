/*
 * Builds the view and projection matrices from the object's transform and the lens fields, and
 * converts points between the world and the screen with them. Matrices are computed anew on each
 * call, so a moved camera needs no update step. Enabled cameras are listed with their scene, and
 * Main searches that list.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/loop/Application.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneList.h"

namespace engine {

namespace {
using SceneCameras = SceneList<Camera>;
}  // namespace

Camera::Camera() = default;
// A scene torn down without hooks still frees its cameras: never leave one listed.
Camera::~Camera() { OnDisable(); }

void Camera::OnEnable() { SceneCameras::Join(this, listed_); }
void Camera::OnDisable() { SceneCameras::Leave(this, listed_); }

Camera* Camera::Main() {
  Scene* scene = Scene::ActivePtr();
  if (!scene) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : SceneCameras::Of(*scene)) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->GetObject().CompareTag("MainCamera")) return c;
    // Remembered as the fallback while the search for a tagged camera goes on.
    if (!first) first = c;
  }
  return first;
}

float Camera::Aspect() const {
  // The render target's shape comes first; without a usable one the screen's is taken, and 1 if
  // that has no height.
  if (const Renderer* r = Renderer::Current(); r && r->TargetHeight() > 0)
    return static_cast<float>(r->TargetWidth()) / static_cast<float>(r->TargetHeight());
  return Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // The inverse of a rotation then a translation: the transposed rotation, then the negated eye.
  const Mat4 inverseRotation = glm::transpose(glm::mat4_cast(t.Rotation()));
  return glm::translate(inverseRotation, -t.Position());
}

Mat4 Camera::ProjectionMatrix() const {
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f) * kDegToRad;
  // Keeps the planes valid for the projection: near stays above zero and far beyond near. With
  // near 0.1 and far 0.05, far becomes 0.101.
  const float nearZ = std::max(nearClip, 1e-4f);
  return glm::perspectiveLH_NO(fov, Aspect(), nearZ, std::max(farClip, nearZ * 1.01f));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec4 view = ViewMatrix() * Vec4(world, 1);
  const Vec4 clip = ProjectionMatrix() * view;
  // Keeps the division finite for a point level with the eye. Points behind the camera still get
  // coordinates, so callers should check that z is positive.
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  const Vec2 ndc(clip.x / w, clip.y / w);
  // The y axis flips here: ndc y = 1 is the top edge and gives 0, while y = -1 gives the full
  // height.
  return {(ndc.x * 0.5f + 0.5f) * Screen::Width(), (0.5f - ndc.y * 0.5f) * Screen::Height(), view.z};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const float x = screen.x / std::max(Screen::Width(), 1) * 2 - 1;
  const float y = 1 - screen.y / std::max(Screen::Height(), 1) * 2;
  const Mat4 inv = glm::inverse(ViewProjection());
  // The depths -1 and 1 are the near and far planes in this projection's range. The ray therefore
  // starts on the near plane, not at the eye.
  Vec4 nearP = inv * Vec4(x, y, -1, 1), farP = inv * Vec4(x, y, 1, 1);
  nearP /= nearP.w;
  farP /= farP.w;
  return {Vec3(nearP), Normalized(Vec3(farP) - Vec3(nearP))};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Ray ray = ScreenPointToRay(Vec2(screen));
  const Vec3 eye = GetTransform().Position();
  const float along = glm::dot(ray.direction, GetTransform().Forward());
  // screen.z is measured along the view axis, so a slanted ray must go further: at 60 degrees off
  // the axis, along is 0.5 and a depth of 10 takes 20 along the ray.
  return eye + ray.direction * (screen.z / std::max(along, 1e-6f));
}

}  // namespace engine
