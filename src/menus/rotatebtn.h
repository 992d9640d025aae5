#pragma once

#include "platform/engine/component.h"

namespace stunt {

// Keeps a button spinning about its own z axis, in game time.
class rotatebtn : public Component {
 public:
  static constexpr float kDegreesPerSecond = 50.0f;

  const ClassBindings* GetBindings() const override;
  void Update() override;
};

}  // namespace stunt
