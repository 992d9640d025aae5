/*
 * Blends on-screen controls, arrow keys and device tilt into throttle, brake and steer values.
 * Controls enter and leave one process-wide list through Register and Unregister, and every
 * reading walks that list afresh, so no result is kept between calls. Throttle and brake take
 * their strongest source, while steering adds its sources up and clamps the sum. Read() repeats
 * the rules of the three separate getters in a single pass, so a change to either side has to be
 * made in both.
 */
#include "platform/packages/vehicle_inputs.h"

#include <algorithm>

#include "platform/device/device.h"
#include "platform/engine/reset_registry.h"
#include "platform/packages/vehicle_ui_controller.h"

namespace stunt {

MobileController VehicleInputs::mobileController = MobileController::TouchScreen;
float VehicleInputs::gyroTilt = 0.0f;

namespace {

// The initializer is here for its side effect: it hands the registry the reset callback during
// static initialization.
const bool kReset = ResetRegistry::Add([] { VehicleInputs::Reset(); });

// Starts at 0, so an empty list or no live control of this role reads as 0. Two gas buttons with
// one held give max(0, 1) = 1.
float Strongest(const std::vector<Ref<VehicleUiController>>& controls, VehicleUiController::Role role) {
  float value = 0.0f;
  for (const Ref<VehicleUiController>& ref : controls) {
    const VehicleUiController* control = ref.Get();
    if (control && control->role == role) value = std::max(value, control->input());
  }
  return value;
}

float Key(KeyCode key) { return Device::Installed().GetKey(key) ? 1.0f : 0.0f; }

}  // namespace

// A function-local static is built on the first call, so the list is ready even for code that runs
// during static initialization.
std::vector<Ref<VehicleUiController>>& VehicleInputs::Controls() {
  static std::vector<Ref<VehicleUiController>> controls;
  return controls;
}

float VehicleInputs::Throttle() {
  return std::max(Strongest(Controls(), VehicleUiController::Role::Gas), Key(KeyCode::UpArrow));
}

float VehicleInputs::Brake() {
  return std::max(Strongest(Controls(), VehicleUiController::Role::Brake), Key(KeyCode::DownArrow));
}

float VehicleInputs::Steer() {
  float steer = Key(KeyCode::RightArrow) - Key(KeyCode::LeftArrow);
  switch (mobileController) {
    case MobileController::TouchScreen:
      // Opposite sources cancel and matching ones pile up: right arrow plus the left button is 1 -
      // 1 = 0, right arrow plus the right button is 2, which the clamp below brings back to 1.
      steer += Strongest(Controls(), VehicleUiController::Role::SteerRight) -
               Strongest(Controls(), VehicleUiController::Role::SteerLeft);
      break;
    case MobileController::SteeringWheel:
      for (const Ref<VehicleUiController>& ref : Controls()) {
        const VehicleUiController* control = ref.Get();
        if (control && control->role == VehicleUiController::Role::SteeringWheel) steer += control->input();
      }
      break;
    case MobileController::Gyro:
      steer += gyroTilt;
      break;
  }
  return std::clamp(steer, -1.0f, 1.0f);
}

VehicleInputs::Reading VehicleInputs::Read() {
  using Role = VehicleUiController::Role;
  float gas = 0.0f;
  float brake = 0.0f;
  float right = 0.0f;
  float left = 0.0f;
  // The keys first and each wheel added on in turn, as Steer() adds them.
  float steer = Key(KeyCode::RightArrow) - Key(KeyCode::LeftArrow);
  const bool wheelMode = mobileController == MobileController::SteeringWheel;
  for (const Ref<VehicleUiController>& ref : Controls()) {
    const VehicleUiController* control = ref.Get();
    if (!control) continue;
    switch (control->role) {
      case Role::Gas:
        gas = std::max(gas, control->input());
        break;
      case Role::Brake:
        brake = std::max(brake, control->input());
        break;
      case Role::SteerRight:
        right = std::max(right, control->input());
        break;
      case Role::SteerLeft:
        left = std::max(left, control->input());
        break;
      case Role::SteeringWheel:
        if (wheelMode) steer += control->input();
        break;
      default:
        break;
    }
  }
  Reading reading;
  reading.throttle = std::max(gas, Key(KeyCode::UpArrow));
  reading.brake = std::max(brake, Key(KeyCode::DownArrow));
  // The lean buttons were gathered in every mode but count only for touch; wheel turns are already
  // in the sum.
  switch (mobileController) {
    case MobileController::TouchScreen:
      steer += right - left;
      break;
    case MobileController::SteeringWheel:
      break;
    case MobileController::Gyro:
      steer += gyroTilt;
      break;
  }
  reading.steer = std::clamp(steer, -1.0f, 1.0f);
  return reading;
}

// Gas, Brake and None pass in every mode; only the steering roles depend on it.
bool VehicleInputs::ModeReads(VehicleUiController::Role r) {
  using Role = VehicleUiController::Role;
  const bool lean = r == Role::SteerLeft || r == Role::SteerRight;
  switch (mobileController) {
    case MobileController::TouchScreen:
      return r != Role::SteeringWheel;
    case MobileController::SteeringWheel:
      return !lean;
    case MobileController::Gyro:
      return !lean && r != Role::SteeringWheel;
  }
  // Reached only if the mode holds a value outside the enumerators.
  return true;
}

void VehicleInputs::Register(VehicleUiController* control) {
  std::vector<Ref<VehicleUiController>>& controls = Controls();
  std::erase_if(controls, [](const Ref<VehicleUiController>& ref) { return !ref; });
  const Ref<VehicleUiController> ref(control);
  if (std::find(controls.begin(), controls.end(), ref) == controls.end()) controls.push_back(ref);
}

void VehicleInputs::Unregister(const VehicleUiController* control) {
  std::erase_if(Controls(), [control](const Ref<VehicleUiController>& ref) { return !ref || ref.Get() == control; });
}

// Controls that are still enabled go unread after this until they register again.
void VehicleInputs::Reset() {
  mobileController = MobileController::TouchScreen;
  gyroTilt = 0.0f;
  Controls().clear();
}

}  // namespace stunt
