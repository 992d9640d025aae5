#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event_list.h"

namespace stunt {

// A panel's "shown" reaction for scene data: its listeners run each time the
// object becomes active and enabled, as a button's run on a press.
class EnableTrigger : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override { onEnable.Invoke(); }

  EventList onEnable;
};

}  // namespace stunt
