/*
 * Hides the button when the component is enabled and starts a routine that shows it again after
 * the delay, with both steps going through button_Status.
 */
#include "menus/cross_manage.h"

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace stunt {

const ClassBindings* _CrossManage::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("_CrossManage")
                                            .Op("button_Status", &_CrossManage::button_Status)
                                            .Field("delay", &_CrossManage::delay);
  return &bindings;
}

void _CrossManage::OnEnable() {
  // The component alone switched off and on keeps its old wait; one reveal is enough.
  StopRoutine(reveal_);
  // Hiding comes before the wait starts, so a zero delay cannot leave the hide step last.
  button_Status(0);
  reveal_ = StartRoutine(RevealAfterDelay());
}

// Any nonzero value shows; a missing Button or Image is skipped.
void _CrossManage::button_Status(int isShow) {
  const bool shown = isShow != 0;
  if (Button* button = gameObject()->GetComponent<Button>()) button->interactable = shown;
  if (Image* image = gameObject()->GetComponent<Image>()) image->SetEnabled(shown);
}

Routine _CrossManage::RevealAfterDelay() {
  co_await WaitForSeconds(delay);
  button_Status(1);
}

}  // namespace stunt
