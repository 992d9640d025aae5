#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"

namespace stunt {

// A spinning prop of the track: turns about its own z axis by `speed` degrees
// per frame, scaled by the clock speed (so it stops with the clock).
class grari : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Update() override;

  float speed = 1.0f;  // degrees per frame at clock speed 1
};

}  // namespace stunt
