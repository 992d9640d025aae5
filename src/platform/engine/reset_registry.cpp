/*
 * Runs stored reset callbacks in the order added.
 */
#include "platform/engine/reset_registry.h"

#include <vector>

namespace stunt {
namespace {

std::vector<std::function<void()>>& Resets() {
  // Built on first use, so static initialisers can call Add.
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

bool ResetRegistry::Add(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ResetRegistry::RunAll() {
  // A reset must not call Add: growth would invalidate this loop.
  for (const auto& reset : Resets()) reset();
}

}  // namespace stunt
