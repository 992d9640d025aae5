#include "platform/physics/plane_pose.h"

#include <cmath>
#include <numbers>

#include "platform/engine/transform.h"

namespace stunt {

PlanePose PlanePose::Read(const Transform& transform) { return {transform.Position(), transform.Rotation()}; }

void PlanePose::Write(Transform& transform, const b2Vec2& position, float angleRadians) {
  const Vector3 current = transform.Position();
  transform.SetPosition({position.x, position.y, current.z});
  const Quaternion rotation = transform.Rotation();
  if (rotation.x == 0.0f && rotation.y == 0.0f) {
    transform.SetRotation(Quaternion::AngleAxis(ToDegrees(angleRadians), Vector3::Forward()));
    return;
  }
  Vector3 euler = rotation.EulerAngles();
  euler.z = ToDegrees(angleRadians);
  transform.SetEulerAngles(euler);
}

float PlanePose::AngleRadians() const { return ToRadians(rotation.EulerAngles().z); }

float PlanePose::ToRadians(float degrees) { return degrees * (std::numbers::pi_v<float> / 180.0f); }

float PlanePose::ToDegrees(float radians) { return radians * (180.0f / std::numbers::pi_v<float>); }

float PlanePose::NearestEquivalentAngle(float target, float reference) {
  return reference + std::remainder(target - reference, 2.0f * std::numbers::pi_v<float>);
}

}  // namespace stunt
