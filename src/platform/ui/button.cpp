/*
 * Passes a press on to the listeners of onClick only if the button, its object and the canvas
 * groups above all allow it. IsClickable() is worked out afresh on each call, so a change to a
 * panel takes effect at the next press.
 */
#include "platform/ui/button.h"

#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"

namespace stunt {

const ClassBindings* Button::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Button")
          .Op("Click", &Button::Click)
          .Field("interactable", &Button::interactable)
          .FieldGetter("clickable", [](Component& c) { return FieldValue(static_cast<Button&>(c).IsClickable()); });
  return &bindings;
}

void Button::Click() {
  if (!IsClickable()) return;
  onClick.Invoke();
}

bool Button::IsClickable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  return CanvasGroup::AllowsInteraction(*gameObject());
}

}  // namespace stunt
