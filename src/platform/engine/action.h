#pragma once

#include <functional>

namespace stunt {

// A parameterless callback that may be absent; absent actions are skipped.
using Action = std::function<void()>;

inline void RunAction(const Action& action) {
  if (action) action();
}

// A + B: one action that runs a, then b; either may be absent.
Action Combine(Action a, Action b);

}  // namespace stunt
