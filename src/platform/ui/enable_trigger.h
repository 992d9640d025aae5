#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event_list.h"

namespace stunt {

// A panel's "shown" and "hidden" reactions for scene data: `onEnable` runs
// each time the object becomes active and enabled, `onDisable` each time it
// stops being so, as a button's listeners run on a press.
class EnableTrigger : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override { onEnable.Invoke(); }
  void OnDisable() override { onDisable.Invoke(); }

  EventList onEnable;
  EventList onDisable;
};

}  // namespace stunt
