/*
 * Switches the active flag of a scene object or its child, checking for null first.
 */
#include "menus/ui_switch.h"

#include "platform/engine/game_object.h"

namespace stunt {

void UiSwitch::SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}

bool UiSwitch::IsShown(const Ref<GameObject>& object) {
  const GameObject* o = object.Get();
  // Asks the whole hierarchy: an object that is itself on but sits under a hidden parent counts as
  // not shown.
  return o && o->activeInHierarchy();
}

GameObject* UiSwitch::Child(GameObject* object, int index) { return object ? object->Child(index) : nullptr; }

void UiSwitch::SetChildShown(GameObject* object, int index, bool shown) {
  if (GameObject* child = Child(object, index)) child->SetActive(shown);
}

}  // namespace stunt
