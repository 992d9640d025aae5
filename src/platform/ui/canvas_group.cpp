/*
 * Keeps a panel's alpha in range and decides, by walking from an object up through its parents,
 * whether a control may be used.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* CanvasGroup::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("CanvasGroup")
          .FieldGetter("alpha", [](Component& c) { return FieldValue(static_cast<CanvasGroup&>(c).alpha()); })
          .Field("interactable", &CanvasGroup::interactable)
          .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  return &bindings;
}

void CanvasGroup::SetAlpha(float alpha) {
  // std::clamp would let NaN through, since its comparisons with NaN are false.
  if (std::isnan(alpha)) {
    Log::Error("CanvasGroup on '" + gameObject()->name() + "': alpha is not a number; kept");
    return;
  }
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent()) {
    bool lastGroup = false;
    for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (!group->interactable) return false;
      // Acted on only after the object's other groups are read, so a locked group beside this one
      // still blocks, while a locked group on a parent does not.
      lastGroup = lastGroup || group->ignoreParentGroups;
    }
    if (lastGroup) return true;
  }
  return true;
}

}  // namespace stunt
