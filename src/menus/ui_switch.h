#pragma once

#include "platform/engine/ref.h"

namespace stunt {

class GameObject;

// Showing and hiding scene objects the screens hold by reference. An absent
// object or child is skipped (a missing child logs its error line once, where
// the engine looks it up), so a screen with incomplete scene data keeps going.
class UiSwitch {
 public:
  static void Show(const Ref<GameObject>& object) { SetShown(object, true); }
  static void Hide(const Ref<GameObject>& object) { SetShown(object, false); }
  static void SetShown(const Ref<GameObject>& object, bool shown);
  static bool IsShown(const Ref<GameObject>& object);

  // Child `index` of `object`, or null.
  static GameObject* Child(GameObject* object, int index);
  static void SetChildShown(GameObject* object, int index, bool shown);
};

}  // namespace stunt
