#pragma once

#include <vector>

#include "platform/engine/ref.h"
#include "platform/packages/vehicle_ui_controller.h"

namespace stunt {

// How the player steers on a phone: on-screen buttons, an on-screen steering
// wheel, or tilting the device.
enum class MobileController { TouchScreen = 0, SteeringWheel = 1, Gyro = 2 };

// The vehicle package's input hub. The mode and the device tilt are
// process-wide, as the game sets the mode from its settings on any screen; the
// on-screen controls register while they are shown, so a hidden button gives
// no input. Arrow keys drive as well, for the host and the editor.
class VehicleInputs {
 public:
  static MobileController mobileController;
  // The device's tilt as the gyroscope reports it, -1 (left) to 1 (right); the
  // host program or a test sets it.
  static float gyroTilt;

  static void SetMobileController(MobileController mode) { mobileController = mode; }

  // Whether the current mode reads controls of this role: the steering wheel
  // steers only in wheel mode, the lean buttons only in touch mode, tilting
  // replaces both. A screen shows only the controls the mode reads.
  static bool ModeReads(VehicleUiController::Role role);

  // 0..1
  static float Throttle();
  static float Brake();
  // -1 (lean back) .. 1 (lean forward)
  static float Steer();
  // All three at once, as each of the three gives it, in one look at the controls.
  struct Reading {
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
  };
  static Reading Read();

  static void Register(VehicleUiController* control);
  static void Unregister(const VehicleUiController* control);

  static void Reset();

 private:
  static std::vector<Ref<VehicleUiController>>& Controls();
};

}  // namespace stunt
