#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"

namespace stunt {

// Puts the game clock back to normal speed when its object first becomes active.
class Set_TimeScale : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Start() override;
};

}  // namespace stunt
