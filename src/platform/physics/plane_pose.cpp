#include "platform/physics/plane_pose.h"

#include <cmath>
#include <numbers>

#include "platform/engine/transform.h"

namespace stunt {

PlanePose PlanePose::Read(const Transform& transform) { return {transform.Position(), transform.Rotation()}; }

void PlanePose::Write(Transform& transform, const b2Vec2& position, float angleRadians) {
  Write(transform, position, angleRadians, Read(transform));
}

PlanePose PlanePose::Write(Transform& transform, const b2Vec2& position, float angleRadians, const PlanePose& current) {
  Quaternion rotation;
  if (current.rotation.x == 0.0f && current.rotation.y == 0.0f) {
    rotation = Quaternion::AngleAxis(ToDegrees(angleRadians), Vector3::Forward());
  } else {
    Vector3 euler = current.rotation.EulerAngles();
    euler.z = ToDegrees(angleRadians);
    rotation = Quaternion::Euler(euler);
  }
  PlanePose after;
  transform.SetPositionAndRotation({position.x, position.y, current.position.z}, rotation, after.position,
                                   after.rotation);
  return after;
}

float PlanePose::AngleRadians() const { return ToRadians(rotation.EulerZ()); }

float PlanePose::ToRadians(float degrees) { return degrees * (std::numbers::pi_v<float> / 180.0f); }

float PlanePose::ToDegrees(float radians) { return radians * (180.0f / std::numbers::pi_v<float>); }

float PlanePose::NearestEquivalentAngle(float target, float reference) {
  return reference + std::remainder(target - reference, 2.0f * std::numbers::pi_v<float>);
}

}  // namespace stunt
