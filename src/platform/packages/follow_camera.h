#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/vector3.h"

namespace stunt {

class GameObject;

// The follow-camera rig of the vehicle package: after everything has moved in a
// frame it brings its own object towards the target's position plus `offset`.
// `smoothing` is how quickly it catches up, per second; 0 snaps onto the target.
// Disabled, or without a target, it leaves the rig where it is.
class FollowCamera : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void LateUpdate() override;

  // Puts the rig on the target at once, as a cut does.
  void SnapToTarget();

  Ref<GameObject> target;
  Vector3 offset;
  float smoothing = 6.0f;

 private:
  Vector3 Goal() const;
};

}  // namespace stunt
