#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class DebugManager;

// The hidden touch target of the debug switch, on a UI element below a
// DebugManager. Holding a finger on it for the manager's HoldDuration seconds
// of real time begins debugging, so it works while the game clock is stopped;
// letting go early starts the count over.
class DebugHandler : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  // Finds the nearest manager on this element or above it.
  void Awake() override;
  void Update() override;

  // Pointer events of the element.
  void OnPointerDown();
  void OnPointerUp();

  Ref<DebugManager> _debugManager;
  bool _isPressed = false;
  float _pressDuration = 0.0f;
};

}  // namespace stunt
