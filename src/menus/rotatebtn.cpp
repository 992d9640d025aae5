/*
 * Adds a small turn to the object's local rotation on each update, scaled by the frame's time so
 * the speed does not depend on the frame rate: a 0.02 s frame turns it 1 degree.
 */
#include "menus/rotatebtn.h"

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace stunt {

const ClassBindings* rotatebtn::GetBindings() const {
  static const ClassBindings bindings("rotatebtn");
  return &bindings;
}

void rotatebtn::Update() {
  const float degrees = kDegreesPerSecond * static_cast<float>(engine().clock().DeltaTime());
  Transform& t = transform();
  t.SetLocalRotation(t.LocalRotation() * turn_.Turn(degrees, Vector3::Forward()));
}

}  // namespace stunt
