#pragma once

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace stunt {

// A cross-promotion button that appears `delay` seconds (game time) after its
// panel shows, each time the panel shows. Until then the button on its object
// takes no press and the image on its object is hidden.
//
// The object itself stays active: switching it off would end its own wait, and
// switching it back on would run the hide step again, so the button would blink
// every `delay` seconds. With the object kept on, the hide step runs once per
// showing of the panel, a panel closed during the wait starts over when it
// shows again, and the reveal happens once.
class _CrossManage : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  // Shows the button (1) or hides it (0): its press and its image together.
  void button_Status(int isShow);

  float delay = 3.0f;

 private:
  Routine RevealAfterDelay();

  RoutineHandle reveal_;
};

}  // namespace stunt
