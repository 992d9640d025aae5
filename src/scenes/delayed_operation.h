#pragma once

#include <string>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

// Scene data's stand-in for a timeline event: calls a bound operation of a
// target component a fixed game time after this object becomes active.
class DelayedOperation : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;
  void Fire();

  Ref<Component> target;
  std::string operation;
  double delay = 0.0;
};

}  // namespace stunt
