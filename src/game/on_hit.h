#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class GameObject;

// A pedestrian on the track ("civil" volume). Hit by the vehicle it gives way
// to its limp copy: its own collider goes off, the copy takes its pose and shows,
// and the pedestrian hides.
class OnHit : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  void onHit();

  Ref<GameObject> ragdoll;
};

}  // namespace stunt
