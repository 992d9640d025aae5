#pragma once

#include "platform/engine/component.h"

namespace stunt {

// Diagnostics: writes the warning "hello" when it first runs. Meant to go on a
// model to list its skinned meshes and their blend shapes as well; the engine
// draws no meshes yet, so there is nothing below it to list.
class Test : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Start() override;
};

}  // namespace stunt
