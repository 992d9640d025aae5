#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"

namespace stunt {

// The splash switch: the main menu, or the tutorial until the first gameplay
// scene or menu has ever started.
class Splash : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void loadnext();
};

}  // namespace stunt
