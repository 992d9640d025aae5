#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event_list.h"

namespace stunt {

// A pressable control. Click() is a player's press: it reaches the listeners
// only when the button could be pressed on screen.
class Button : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  void Click();
  // Interactable, enabled on an active object, and no canvas group above holds it.
  bool IsClickable() const;

  bool interactable = true;
  EventList onClick;
};

}  // namespace stunt
