/*
 * Exposes the component's enabled state through a getter and its intensity as a field; nothing is
 * drawn here.
 */
#include "platform/packages/motion_blur.h"

namespace stunt {

const ClassBindings* MotionBlur::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("MotionBlur")
          .FieldGetter("enabled", [](Component& c) { return FieldValue(c.enabled()); })
          .Field("intensity", &MotionBlur::intensity);
  return &bindings;
}

}  // namespace stunt
