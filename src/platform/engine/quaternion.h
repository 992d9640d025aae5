#pragma once

#include "platform/engine/vector3.h"

namespace stunt {

// Unit rotation. Euler angles are in degrees, applied Z, then X, then Y (the
// usual game-engine convention), so a rotation about Z alone is the side-view
// angle of the track plane.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(const Vector3& degrees);
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) { return Euler(Vector3{xDeg, yDeg, zDeg}); }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);

  Vector3 EulerAngles() const;  // each angle in [0, 360)
  float EulerZ() const;         // EulerAngles().z to the bit, without working out x and y
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  // Inline: transforms and steering code compose rotations many times a frame.
  Quaternion operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(const Vector3& v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  bool operator==(const Quaternion& o) const = default;

  static float Angle(const Quaternion& a, const Quaternion& b);  // degrees between two rotations
};

}  // namespace stunt
