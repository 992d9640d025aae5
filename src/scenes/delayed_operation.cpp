/*
 * Schedules Fire on enabling; Fire then finds the operation by name and calls it.
 */
#include "scenes/delayed_operation.h"

namespace stunt {

const ClassBindings* DelayedOperation::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("DelayedOperation").Op("Fire", &DelayedOperation::Fire);
  return &bindings;
}

// Reads delay here, so set it before activation.
void DelayedOperation::OnEnable() { Invoke("Fire", delay); }

void DelayedOperation::Fire() { BoundCall(target, operation)(); }

}  // namespace stunt
