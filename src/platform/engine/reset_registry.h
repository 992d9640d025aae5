#pragma once

#include <functional>

namespace stunt {

// Process-wide statics (single instances, flags carried across scenes) register
// how to return to their start-of-process value; every new Engine runs them all,
// so each test and each restart starts from a fresh process state.
class ResetRegistry {
 public:
  // Returns true so it can initialise a file-scope constant in the owner's .cpp.
  static bool Add(std::function<void()> reset);
  static void RunAll();
};

}  // namespace stunt
