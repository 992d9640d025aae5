#pragma once

#include "platform/engine/component.h"

namespace stunt {

class GameObject;

// Fades and locks a whole panel: its alpha multiplies the panel's drawing, and
// while it is not interactable no button below it reacts.
class CanvasGroup : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);  // clamped to 0..1

  // Whether the enabled groups on the object and up its parent chain let a
  // control there be used; a group that ignores parent groups ends the search.
  static bool AllowsInteraction(const GameObject& object);

  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

 private:
  float alpha_ = 1.0f;
};

}  // namespace stunt
