/*
 * Makes the collected flag readable through the engine's bindings, using one table shared by all
 * checkpoints.
 */
#include "game/checkpoint.h"

namespace stunt {

const ClassBindings* Checkpoint::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Checkpoint").Field("isCheckpointCollected", &Checkpoint::isCheckpointCollected);
  return &bindings;
}

}  // namespace stunt
