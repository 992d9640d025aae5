/*
 * Times how long a touch target is held and starts debugging through the manager found in Awake.
 * Pointer down and up only set the state; Update does the counting and compares it with the
 * manager's HoldDuration.
 */
#include "analytics/debug_handler.h"

#include "analytics/debug_manager.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* DebugHandler::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("DebugHandler")
                                            .Op("OnPointerDown", &DebugHandler::OnPointerDown)
                                            .Op("OnPointerUp", &DebugHandler::OnPointerUp)
                                            .Field("_debugManager", &DebugHandler::_debugManager)
                                            .Field("_isPressed", &DebugHandler::_isPressed)
                                            .Field("_pressDuration", &DebugHandler::_pressDuration);
  return &bindings;
}

void DebugHandler::Awake() {
  _debugManager = gameObject()->GetComponentInParent<DebugManager>();
  if (!_debugManager) Log::Error("DebugHandler on '" + gameObject()->name() + "': no DebugManager on it or above it");
}

void DebugHandler::OnPointerDown() {
  _isPressed = true;
  _pressDuration = 0.0f;
}

void DebugHandler::OnPointerUp() {
  _isPressed = false;
  _pressDuration = 0.0f;
}

void DebugHandler::Update() {
  if (!_isPressed) return;
  // Adds unscaled frame time: at 60 frames a second, a HoldDuration of 3 is reached after about
  // 180 frames.
  _pressDuration += static_cast<float>(engine().clock().UnscaledDeltaTime());
  DebugManager* manager = _debugManager.Get();
  // Checked before the threshold, so a press that continues after debugging has begun does not
  // start it again on each frame.
  if (!manager || manager->IsDebugging) return;
  if (_pressDuration >= manager->HoldDuration) manager->BeginDebugging();
}

}  // namespace stunt
