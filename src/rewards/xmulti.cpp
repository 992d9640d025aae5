/*
 * Gives the marker component a binding table with no fields or operations.
 */
#include "rewards/xmulti.h"

namespace stunt {

const ClassBindings* Xmulti::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("Xmulti");
  return &bindings;
}

}  // namespace stunt
