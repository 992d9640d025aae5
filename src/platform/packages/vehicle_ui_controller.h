#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/event_list.h"

namespace stunt {

// An on-screen driving control of the vehicle package: a hold button (gas,
// brake, lean left or right, or a plain hold button such as nitro) or the
// steering wheel. Its input counts only while it is shown.
class VehicleUiController : public Component {
 public:
  enum class Role { None = 0, Gas = 1, Brake = 2, SteerLeft = 3, SteerRight = 4, SteeringWheel = 5 };

  const ClassBindings* GetBindings() const override;
  void OnEnable() override;
  void OnDisable() override;

  // A finger went down on the control / came off it.
  void OnPointerDown() { SetPressed(true); }
  void OnPointerUp() { SetPressed(false); }
  // Holding the control down from code (a cut-scene keeps the gas pressed).
  void SetPressed(bool pressed);
  bool pressing() const { return pressing_; }

  // The wheel's turn, -1..1; buttons read 1 while pressed.
  void SetWheelInput(float value);
  float input() const;

  Role role = Role::None;
  EventList onPress;
  EventList onRelease;

 private:
  bool pressing_ = false;
  float wheelInput_ = 0.0f;
};

}  // namespace stunt
