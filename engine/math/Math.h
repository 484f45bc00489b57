#pragma once
// Vectors, quaternions and the world conventions every system shares.
// Left-handed: +x right, +y up, +z forward. Euler angles are degrees applied
// about z, then x, then y (R = Ry * Rx * Rz); a positive x angle tilts +z down.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265f;
inline constexpr float kTwoPi = 6.2831853f;
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

/// Rotation from Euler degrees (x, y, z) in the engine's z-x-y order.
Quat EulerToQuat(const Vec3& degrees);
/// Euler degrees (x in [-90, 90], y and z in [0, 360)) of a rotation.
Vec3 QuatToEuler(const Quat& q);
/// Rotation that points +z along `forward` with +y as near `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// `v` scaled to unit length, or zero for a (near) zero vector.
Vec3 Normalized(const Vec3& v);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
};

}  // namespace engine
