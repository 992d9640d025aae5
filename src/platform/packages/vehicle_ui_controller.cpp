/*
 * Holds the state of one on-screen control and reports it as a number. Enabling and disabling the
 * component adds it to and takes it from the list that VehicleInputs polls, while presses also
 * fire events as they change.
 */
#include "platform/packages/vehicle_ui_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/vehicle_inputs.h"

namespace stunt {

const ClassBindings* VehicleUiController::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("VehicleUiController")
          .Op("OnPointerDown", &VehicleUiController::OnPointerDown)
          .Op("OnPointerUp", &VehicleUiController::OnPointerUp)
          .Field("role", &VehicleUiController::role)
          .FieldGetter("pressing",
                       [](Component& c) { return FieldValue(static_cast<VehicleUiController&>(c).pressing()); })
          .FieldGetter("input", [](Component& c) { return FieldValue(static_cast<VehicleUiController&>(c).input()); });
  return &bindings;
}

void VehicleUiController::OnEnable() { VehicleInputs::Register(this); }

// A control taken off screen gives no input; a press held from code comes back with it.
void VehicleUiController::OnDisable() { VehicleInputs::Unregister(this); }

// Presses are not counted: down, down, up fires onPress once and onRelease once. The flag changes
// before the event, so a handler that reads input() sees the new state.
void VehicleUiController::SetPressed(bool pressed) {
  if (pressing_ == pressed) return;
  pressing_ = pressed;
  if (pressed) {
    onPress.Invoke();
  } else {
    onRelease.Invoke();
  }
}

void VehicleUiController::SetWheelInput(float value) {
  // NaN would pass through the clamp, so it is refused and the last turn stays.
  if (std::isnan(value)) return;
  wheelInput_ = std::clamp(value, -1.0f, 1.0f);
}

float VehicleUiController::input() const {
  if (role == Role::SteeringWheel) return wheelInput_;
  return pressing_ ? 1.0f : 0.0f;
}

}  // namespace stunt
