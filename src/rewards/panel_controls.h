#pragma once

#include <string>
#include <vector>

#include "platform/engine/ref.h"

namespace stunt {

class Button;
class Component;
class GameObject;

// What the mini-game panels do to their widgets: a pointer whose animation
// runs while a draw is under way and that comes back to rest after it, buttons
// locked during a draw, segment animations, and paying a prize into the coin
// balance named in the panel's settings. Absent widgets are skipped.
class PanelControls {
 public:
  static void StartPointer(const Ref<GameObject>& pointer);
  // Stops the animation and turns the pointer back to its rest angle.
  static void StopPointer(const Ref<GameObject>& pointer);

  static void PlayAnimation(const Ref<GameObject>& object);
  static void StopAnimation(const Ref<GameObject>& object);

  static void SetInteractable(const Ref<Button>& button, bool interactable);
  // For a button held as its object.
  static void SetInteractable(const Ref<GameObject>& object, bool interactable);

  static void ShowAll(const std::vector<Ref<GameObject>>& objects, bool shown);
  static GameObject* At(const std::vector<Ref<GameObject>>& objects, int index);

  // Adds `coins` to the integer under `key` and refreshes the menu's coin
  // display when a menu is up. An empty key is an error line naming the payer
  // and pays nothing; false then.
  static bool Pay(const Component& payer, const std::string& key, int coins);
};

}  // namespace stunt
