#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

class GameObject;

// The finish cut-scene of one level, disabled until the mode-0 win sequence
// enables it: the vehicle gives way to its cut-scene model on the stage, the
// stage's camera, the fireworks of the touched finish and the cheering crowd
// come on, and 8.85 s after it was enabled the level result is applied.
class NewFinishF : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  // Scene settings.
  Ref<GameObject> camf;          // the cut-scene camera
  Ref<GameObject> carposf;       // where the vehicle model stands
  Ref<GameObject> allcharsanim;  // the spectators
  // Run-time: the first child of the finish the live vehicle touched.
  Ref<GameObject> fireworks;

 private:
  Routine CutScene();
};

}  // namespace stunt
