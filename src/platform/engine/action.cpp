/*
 * Joins two callbacks into one; when both are absent, so is the result.
 */
#include "platform/engine/action.h"

#include <utility>

namespace stunt {

Action Combine(Action a, Action b) {
  if (!a) return b;
  if (!b) return a;
  return [first = std::move(a), second = std::move(b)] {
    first();
    second();
  };
}

}  // namespace stunt
