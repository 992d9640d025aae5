/*
 * Turns its object a little further each frame by composing a small z rotation onto the current
 * local rotation, so no angle is kept between frames.
 */
#include "game/grari.h"

#include "platform/engine/engine.h"
#include "platform/engine/quaternion.h"

namespace stunt {

const ClassBindings* grari::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("grari").Field("speed", &grari::speed);
  return &bindings;
}

void grari::Update() {
  const float degrees = engine().clock().TimeScale() * speed;
  transform().SetLocalRotation(transform().LocalRotation() * Quaternion::Euler(0.0f, 0.0f, degrees));
}

}  // namespace stunt
