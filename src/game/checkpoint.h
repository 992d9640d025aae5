#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"

namespace stunt {

// One checkpoint of a track, on its "Savepoint" volume; its first child is the
// respawn mark. It counts once per level: the vehicle collects it on its first
// pass and later passes change nothing.
class Checkpoint : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  bool isCheckpointCollected = false;
};

}  // namespace stunt
