/*
 * Lets panels drive animations, buttons and visibility through references that may be empty, and
 * holds their shared coin payment. Where an object or component is missing, the helpers do
 * nothing, so callers need no checks of their own. Pay instead logs a missing key and returns
 * false.
 */
#include "rewards/panel_controls.h"

#include "menus/main_menu.h"
#include "platform/device/pref_store.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"

namespace stunt {

void PanelControls::StartPointer(const Ref<GameObject>& pointer) { PlayAnimation(pointer); }

void PanelControls::StopPointer(const Ref<GameObject>& pointer) {
  StopAnimation(pointer);
  // Stopping the animation is not relied on to undo its rotation; the angles are set back to zero
  // here.
  if (GameObject* o = pointer.Get()) o->transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

void PanelControls::PlayAnimation(const Ref<GameObject>& object) {
  GameObject* o = object.Get();
  if (Animation* animation = o ? o->GetComponent<Animation>() : nullptr) animation->Play();
}

void PanelControls::StopAnimation(const Ref<GameObject>& object) {
  GameObject* o = object.Get();
  if (Animation* animation = o ? o->GetComponent<Animation>() : nullptr) animation->Stop();
}

void PanelControls::SetInteractable(const Ref<Button>& button, bool interactable) {
  if (Button* b = button.Get()) b->interactable = interactable;
}

void PanelControls::SetInteractable(const Ref<GameObject>& object, bool interactable) {
  GameObject* o = object.Get();
  if (Button* b = o ? o->GetComponent<Button>() : nullptr) b->interactable = interactable;
}

void PanelControls::ShowAll(const std::vector<Ref<GameObject>>& objects, bool shown) {
  for (const Ref<GameObject>& object : objects) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
  }
}

// A caller may pass a box number minus one: -1, meaning no box, gives null just like an index past
// the end.
GameObject* PanelControls::At(const std::vector<Ref<GameObject>>& objects, int index) {
  if (index < 0 || index >= static_cast<int>(objects.size())) return nullptr;
  return objects[static_cast<size_t>(index)].Get();
}

bool PanelControls::Pay(const Component& payer, const std::string& key, int coins) {
  if (key.empty()) {
    Log::Error(std::string(payer.TypeName()) + " on '" + payer.gameObject()->name() + "': no coin key is set; " +
               std::to_string(coins) + " coins not paid");
    return false;
  }
  // A key not stored yet counts as 0, so a first payment of 100 stores 100.
  PrefStore::SetInt(key, PrefStore::GetInt(key, 0) + coins);
  // Stored before the menu is told to refresh; with no live menu the payment still counts.
  if (MainMenu* menu = MainMenu::instance.Get()) menu->update_earnings();
  return true;
}

}  // namespace stunt
