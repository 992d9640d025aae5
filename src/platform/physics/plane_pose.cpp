#include "platform/physics/plane_pose.h"

#include <cmath>
#include <numbers>

#include "platform/engine/transform.h"

namespace stunt {

void PlanePose::Write(Transform& transform, const b2Vec2& position, float angleRadians) {
  Write(transform, position, angleRadians, Read(transform));
}

namespace {

// Quaternion::AngleAxis(degrees, Vector3::Forward()) to the bit, without
// looking at the axis: a unit axis is used as it stands.
Quaternion AboutZ(float degrees) {
  const float half = degrees * (std::numbers::pi_v<float> / 180.0f) * 0.5f;
  const float s = std::sin(half);
  return {0.0f * s, 0.0f * s, 1.0f * s, std::cos(half)};
}

// The world rotation a body's angle gives a transform now turned by `current`:
// its tilt about X and Y stays.
Quaternion RotationFor(float angleRadians, const Quaternion& current) {
  if (current.x == 0.0f && current.y == 0.0f) return AboutZ(PlanePose::ToDegrees(angleRadians));
  Vector3 euler = current.EulerAngles();
  euler.z = PlanePose::ToDegrees(angleRadians);
  return Quaternion::Euler(euler);
}

}  // namespace

PlanePose PlanePose::Write(Transform& transform, const b2Vec2& position, float angleRadians, const PlanePose& current) {
  PlanePose after;
  transform.SetPositionAndRotation({position.x, position.y, current.position.z},
                                   RotationFor(angleRadians, current.rotation), after.position, after.rotation);
  return after;
}

PlanePose PlanePose::WriteMovedUnder(Transform& transform, const PlanePose& parent, const b2Vec2& position,
                                     float angleRadians) {
  // Of the pose Read would give now, the write needs only the depth and the
  // tilt. A product of two rotations about Z alone (finite) is one about Z
  // alone, so only a tilted one is worked out in full.
  const Quaternion& up = parent.rotation;
  const Quaternion& local = transform.LocalRotation();
  const bool flat = up.x == 0.0f && up.y == 0.0f && local.x == 0.0f && local.y == 0.0f && std::isfinite(up.z) &&
                    std::isfinite(up.w) && std::isfinite(local.z) && std::isfinite(local.w);
  const Quaternion rotation = flat ? AboutZ(ToDegrees(angleRadians)) : RotationFor(angleRadians, up * local);
  const float depth = transform.Parent()->TransformPointZ(transform.LocalPosition());
  PlanePose after;
  transform.SetPositionAndRotationUnder(parent.position, up, {position.x, position.y, depth}, rotation, after.position,
                                        after.rotation);
  return after;
}

PlanePose PlanePose::ReadUnder(const Transform& transform, const PlanePose& parent) {
  return {transform.Parent()->TransformPoint(transform.LocalPosition()), parent.rotation * transform.LocalRotation()};
}

PlanePose PlanePose::WriteUnder(Transform& transform, const PlanePose& parent, const b2Vec2& position,
                                float angleRadians, const PlanePose& current) {
  PlanePose after;
  transform.SetPositionAndRotationUnder(parent.position, parent.rotation, {position.x, position.y, current.position.z},
                                        RotationFor(angleRadians, current.rotation), after.position, after.rotation);
  return after;
}

float PlanePose::AngleRadians() const { return ToRadians(rotation.EulerZ()); }

float PlanePose::ToRadians(float degrees) { return degrees * (std::numbers::pi_v<float> / 180.0f); }

float PlanePose::ToDegrees(float radians) { return radians * (180.0f / std::numbers::pi_v<float>); }

float PlanePose::NearestEquivalentAngle(float target, float reference) {
  return reference + std::remainder(target - reference, 2.0f * std::numbers::pi_v<float>);
}

}  // namespace stunt
