/*
 * Turns the select button off on enable and again on disable, where it also turns off the
 * highlight held by the main menu.
 */
#include "menus/disable_select_button.h"

#include "menus/main_menu.h"
#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"

namespace stunt {

const ClassBindings* Disable_SelectButton::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Disable_SelectButton").Field("_SelectButton", &Disable_SelectButton::_SelectButton);
  return &bindings;
}

void Disable_SelectButton::HideSelectButton() {
  if (GameObject* button = _SelectButton.Get()) button->SetActive(false);
}

void Disable_SelectButton::OnEnable() { HideSelectButton(); }

void Disable_SelectButton::OnDisable() {
  HideSelectButton();
  // The panel can close with no menu present, so a missing instance ends the step after the button
  // is hidden.
  const MainMenu* menu = MainMenu::instance.Get();
  if (!menu) return;
  if (GameObject* highlight = menu->_HighlighterLevelSelection.Get()) highlight->SetActive(false);
}

}  // namespace stunt
