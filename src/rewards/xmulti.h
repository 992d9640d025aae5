#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"

namespace stunt {

// A marker component of the multiplier panel; it has no behaviour.
class Xmulti : public Component {
 public:
  const ClassBindings* GetBindings() const override;
};

}  // namespace stunt
