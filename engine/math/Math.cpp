/*
 * Converts rotations between Euler degrees, quaternions and facing directions. EulerToQuat and
 * QuatToEuler must keep the same axis order, or angles would not survive a round trip.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat EulerToQuat(const Vec3& degrees) {
  const Quat qx = glm::angleAxis(degrees.x * kDegToRad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(degrees.y * kDegToRad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(degrees.z * kDegToRad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 QuatToEuler(const Quat& q) {
  // Inverse of R = Ry * Rx * Rz: read the angles off the matrix columns.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push this element just past 1, where asin would return NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y, z;
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold z into y
    // With z taken as 0 the first column is (cos y, 0, -sin y), which still yields y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // fmod keeps the sign, so -90 stays -90 and then becomes 270.
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    return deg < 0 ? deg + 360.0f : deg;
  };
  return {x * kRadToDeg, wrap(y * kRadToDeg), wrap(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = Normalized(forward);
  if (f == Vec3(0)) return Quat(1, 0, 0, 0);
  Vec3 right = glm::cross(up, f);
  // With the default up, forward (0, 1, 0) makes the first cross product zero; this one gives
  // right = (1, 0, 0).
  if (glm::length(right) < 1e-6f) right = glm::cross(Vec3(0, 0, -1), f);  // looking straight up/down
  right = glm::normalize(right);
  const Vec3 trueUp = glm::cross(f, right);
  glm::mat3 m(right, trueUp, f);
  return glm::quat_cast(m);
}

Vec3 Normalized(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

}  // namespace engine
