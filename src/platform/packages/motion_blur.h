#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"

namespace stunt {

// The camera's motion-blur effect: drawn while enabled, at `intensity`.
class MotionBlur : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  float intensity = 0.6f;  // 0..1
};

}  // namespace stunt
