#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

// Keeps the select button of a choice panel hidden while the panel opens and
// after it closes: a choice must be made again each time. On close it also
// hides the main menu's level-selection highlight, when a menu is there.
class Disable_SelectButton : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;
  void OnDisable() override;

  Ref<GameObject> _SelectButton;

 private:
  void HideSelectButton();
};

}  // namespace stunt
