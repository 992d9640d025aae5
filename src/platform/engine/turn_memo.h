#pragma once

#include "platform/engine/quaternion.h"
#include "platform/engine/vector3.h"

namespace stunt {

// The rotation of a turn about one axis, kept for the next call: something
// that turns at a fixed rate turns by the same angle every frame of the same
// length, and the sine and cosine need not be taken again. The result is the
// one Quaternion::AngleAxis gives.
class TurnMemo {
 public:
  const Quaternion& Turn(float degrees, const Vector3& axis) {
    if (!valid_ || degrees != degrees_ || !(axis == axis_)) {
      rotation_ = Quaternion::AngleAxis(degrees, axis);
      degrees_ = degrees;
      axis_ = axis;
      valid_ = true;
    }
    return rotation_;
  }

 private:
  bool valid_ = false;
  float degrees_ = 0.0f;
  Vector3 axis_;
  Quaternion rotation_;
};

}  // namespace stunt
