#include "platform/engine/quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stunt {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
  // fmod returns an angle already inside (-360, 360) unchanged; skip the call.
  float r = degrees > -360.0f && degrees < 360.0f ? degrees : std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  // An axis of exactly unit length (the usual Right, Up, Forward) would be
  // divided by a root of 1; skip both.
  const float lengthSquared = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
  const Vector3 n = lengthSquared == 1.0f ? axis : axis.Normalized();
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(const Vector3& degrees) {
  const Quaternion qx = AngleAxis(degrees.x, Vector3::Right());
  const Quaternion qy = AngleAxis(degrees.y, Vector3::Up());
  const Quaternion qz = AngleAxis(degrees.z, Vector3::Forward());
  return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  const float sinX = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
  float ax = std::asin(sinX);
  float ay = 0.0f;
  float az = 0.0f;
  if (std::fabs(sinX) < 0.9999f) {
    ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
  }
  return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

float Quaternion::EulerZ() const {
  // The same expressions as EulerAngles() takes for z.
  const float sinX = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
  if (!(std::fabs(sinX) < 0.9999f)) return 0.0f;
  const float az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  return Wrap360(az * kRadToDeg);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(dot, 1.0f)) * kRadToDeg;
}

}  // namespace stunt
