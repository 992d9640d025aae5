/*
 * Registers a component without operations or fields that logs one warning when it starts.
 */
#include "menus/test_component.h"

#include "platform/engine/bindings.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* Test::GetBindings() const {
  static const ClassBindings bindings("Test");
  return &bindings;
}

void Test::Start() { Log::Warning("hello"); }

}  // namespace stunt
