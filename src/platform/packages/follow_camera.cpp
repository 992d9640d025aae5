/*
 * Moves its object towards the target plus offset in LateUpdate, either at once or by an
 * exponential share of the remaining distance.
 */
#include "platform/packages/follow_camera.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace stunt {

const ClassBindings* FollowCamera::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("FollowCamera")
          .Op("SnapToTarget", &FollowCamera::SnapToTarget)
          .FieldGetter("enabled", [](Component& c) { return FieldValue(c.enabled()); })
          .Field("target", &FollowCamera::target)
          .Field("smoothing", &FollowCamera::smoothing);
  return &bindings;
}

// Reads the target unchecked, so callers test it first.
Vector3 FollowCamera::Goal() const { return target->transform().Position() + offset; }

void FollowCamera::LateUpdate() {
  if (!target) return;
  // With smoothing 0 the share below would be 0 and the rig would stay put.
  if (smoothing <= 0.0f) {
    SnapToTarget();
    return;
  }
  // Frame-rate independent: the same share of the way is left after the same time.
  const float dt = static_cast<float>(engine().clock().DeltaTime());
  // Smoothing 6 at 1/60 s gives 1 - exp(-0.1), about 0.095 of the remaining way.
  const float share = 1.0f - std::exp(-smoothing * dt);
  const Vector3 now = transform().Position();
  transform().SetPosition(Vector3::Lerp(now, Goal(), share));
}

void FollowCamera::SnapToTarget() {
  if (!target) return;
  transform().SetPosition(Goal());
}

}  // namespace stunt
