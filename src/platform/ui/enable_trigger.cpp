/*
 * Gives the component its binding name; the reactions themselves are event lists.
 */
#include "platform/ui/enable_trigger.h"

#include "platform/engine/bindings.h"

namespace stunt {

const ClassBindings* EnableTrigger::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("EnableTrigger");
  return &bindings;
}

}  // namespace stunt
