/*
 * Sets the engine clock's time scale to 1 from Start, and binds no fields or operations.
 */
#include "game/set_time_scale.h"

#include "platform/engine/engine.h"

namespace stunt {

const ClassBindings* Set_TimeScale::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("Set_TimeScale");
  return &bindings;
}

void Set_TimeScale::Start() { engine().clock().SetTimeScale(1.0f); }

}  // namespace stunt
