/*
 * Drives a simulated car through VehicleRig and checks speed, braking, wheel contacts, leaning and
 * the way on-screen controls reach it. Control state travels from VehicleUiController objects,
 * keys and gyroTilt through VehicleInputs into the controller's input fields; with externalInput
 * set, the test writes those fields itself. VehicleControllerTest takes that second way through
 * Drive, and VehicleControlsTest adds a HUD and a host device for the first. The input mode and
 * gyroTilt are shared state outside the fixtures, so a test that depends on them sets them itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/device/host_device.h"
#include "platform/packages/vehicle_inputs.h"
#include "platform/packages/vehicle_ui_controller.h"
#include "vehicle_test_rig.h"

namespace stunt {
namespace {

using packages_test::VehicleRig;

class VehicleControllerTest : public ::testing::Test, public VehicleRig {
 protected:
  // externalInput and the two values stay set after the call, so the car keeps driving that way in
  // later steps. steerInput is left as it was.
  void Drive(float throttle, float brake, double seconds) {
    controller->externalInput = true;
    controller->throttleInput = throttle;
    controller->brakeInput = brake;
    Seconds(seconds);
  }
};

// The same car with on-screen controls under one HUD object, read through a host device.
class VehicleControlsTest : public VehicleControllerTest {
 protected:
  void SetUp() override {
    // The installed pointer refers to a fixture member, so TearDown has to clear it before that
    // member is destroyed.
    Device::Install(&device);
    hud = engine.CreateObject("Hud");
  }
  void TearDown() override { Device::Install(nullptr); }

  VehicleUiController* Control(VehicleUiController::Role role) {
    auto* c = engine.CreateObject("Control", hud)->AddComponent<VehicleUiController>();
    c->role = role;
    return c;
  }

  HostDevice device;
  GameObject* hud = nullptr;
};

TEST_F(VehicleControllerTest, ThrottleRunsUpToTopSpeedWhichReadsInKilometresPerHour) {
  Seconds(1.0);
  EXPECT_TRUE(controller->Assembled());
  EXPECT_NEAR(controller->Speed(), 0.0f, 0.5f);
  Drive(1.0f, 0.0f, 12.0);
  EXPECT_GT(X(), 100.0f);  // forward is +x
  const float metresPerSecond = Chassis().Velocity().Length();
  // 3.6 turns metres per second into kilometres per hour: 20 m/s reads as 72.
  EXPECT_NEAR(controller->Speed(), metresPerSecond * 3.6f, 0.01f);
  EXPECT_GT(controller->Speed(), 0.9f * controller->maxSpeed);
  EXPECT_LT(controller->Speed(), 1.05f * controller->maxSpeed);

  // Pushed past its top speed, the car is not held back by its own motors.
  Chassis().SetVelocity({30.0f, 0.0f, 0.0f});
  Steps(5);
  EXPECT_GT(Chassis().Velocity().x, 28.0f);
}

TEST_F(VehicleControllerTest, BrakeStopsTheCarThenReversesAndNoInputRollsOut) {
  Drive(1.0f, 0.0f, 4.0);
  const float cruising = Chassis().Velocity().x;
  ASSERT_GT(cruising, 10.0f);
  Drive(0.0f, 0.0f, 1.0);
  EXPECT_LT(Chassis().Velocity().x, cruising);
  EXPECT_GT(Chassis().Velocity().x, cruising - 4.0f);  // rolling out, not braking
  // The same full brake has two stages: the first three seconds bring the car to rest, the next
  // three drive it backwards.
  Drive(0.0f, 1.0f, 3.0);
  EXPECT_LT(Chassis().Velocity().x, 0.5f);
  Drive(0.0f, 1.0f, 3.0);
  EXPECT_LT(Chassis().Velocity().x, -1.0f);
  // reverseSpeed is in km/h and velocity in m/s, hence the division; 0.5 m/s of overshoot is
  // allowed.
  EXPECT_GT(Chassis().Velocity().x, -controller->reverseSpeed / 3.6f - 0.5f);
}

TEST_F(VehicleControllerTest, WheelContactsAreTheGroundContactsOfTheFrontPairAndTheRearPair) {
  Seconds(1.0);
  EXPECT_TRUE(controller->AllWheelsGrounded());
  for (int i = 0; i < VehicleController::kWheelContacts; ++i) EXPECT_TRUE(controller->WheelGrounded(i)) << i;
  // An index past the last contact reads as not grounded, even with the whole car standing.
  EXPECT_FALSE(controller->WheelGrounded(4));

  // Held still with its nose over the end of the road: the front wheel hangs, the rear one stands.
  engine.Destroy(road);
  // The ledge ends at x = 0, under the middle of the car, and forward is +x, so the front wheel
  // has nothing below it.
  engine.CreateObject("Ledge")->AddComponent<ChainCollider>(std::vector<Vector2>{{-50.0f, 0.0f}, {0.0f, 0.0f}});
  // Kinematic, or the car could tip over the edge before its contacts are read.
  Chassis().SetKinematic(true);
  car->transform().SetPosition({0.0f, kRideHeight, 0.0f});
  Seconds(1.0);
  EXPECT_FALSE(controller->WheelGrounded(0));
  EXPECT_FALSE(controller->WheelGrounded(1));
  EXPECT_TRUE(controller->WheelGrounded(2));
  EXPECT_TRUE(controller->WheelGrounded(3));
  EXPECT_FALSE(controller->AllWheelsGrounded());
  EXPECT_TRUE(controller->AnyWheelGrounded());
}

TEST_F(VehicleControllerTest, SteeringLeansTheCarOnlyInTheAir) {
  Seconds(1.0);
  controller->externalInput = true;
  controller->steerInput = 1.0f;
  Seconds(1.0);
  EXPECT_NEAR(Chassis().AngleDegrees(), 0.0f, 2.0f);

  // Both directions share one check: steer 1 must give an angle under -10 and steer -1 one over
  // 10, and angle * steer is below -10 in either case.
  for (const float steer : {1.0f, -1.0f}) {
    car->transform().SetPosition({0.0f, 60.0f, 0.0f});
    car->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    // Clears what motion is left from before, so the two directions start alike; the height keeps
    // the car off the road for the half second that follows.
    controller->StopMotion();
    controller->steerInput = steer;
    Seconds(0.5);
    // Positive steering leans the nose down (clockwise).
    EXPECT_LT(Chassis().AngleDegrees() * steer, -10.0f) << "steer " << steer;
  }
}

TEST_F(VehicleControlsTest, InputsFollowTheShownMobileControlsOfTheChosenMode) {
  VehicleUiController* gas = Control(VehicleUiController::Role::Gas);
  VehicleUiController* brake = Control(VehicleUiController::Role::Brake);
  VehicleUiController* left = Control(VehicleUiController::Role::SteerLeft);
  VehicleUiController* wheel = Control(VehicleUiController::Role::SteeringWheel);

  struct Case {
    MobileController mode;
    bool gasDown;
    bool leftDown;
    float wheelTurn;
    float tilt;
    float throttle;
    float steer;
  };
  // Controls the mode does not read are given values too, so a wrong source shows: in the steering
  // wheel case the left button is held, yet steer must be 0.7 and not -1.
  for (const Case& c : {Case{MobileController::TouchScreen, true, true, 0.7f, 0.4f, 1.0f, -1.0f},
                        Case{MobileController::SteeringWheel, false, true, 0.7f, 0.4f, 0.0f, 0.7f},
                        Case{MobileController::Gyro, true, true, 0.7f, 0.4f, 1.0f, 0.4f}}) {
    VehicleInputs::SetMobileController(c.mode);
    gas->SetPressed(c.gasDown);
    left->SetPressed(c.leftDown);
    wheel->SetWheelInput(c.wheelTurn);
    VehicleInputs::gyroTilt = c.tilt;
    Steps(1);
    EXPECT_EQ(controller->throttleInput, c.throttle) << static_cast<int>(c.mode);
    EXPECT_FLOAT_EQ(controller->steerInput, c.steer) << static_cast<int>(c.mode);
    // What a screen shows is what the mode reads.
    EXPECT_EQ(VehicleInputs::ModeReads(VehicleUiController::Role::SteerLeft), c.mode == MobileController::TouchScreen);
    EXPECT_EQ(VehicleInputs::ModeReads(VehicleUiController::Role::SteeringWheel),
              c.mode == MobileController::SteeringWheel);
    EXPECT_TRUE(VehicleInputs::ModeReads(VehicleUiController::Role::Gas));
    EXPECT_TRUE(VehicleInputs::ModeReads(VehicleUiController::Role::None));  // the nitro button
  }

  brake->OnPointerDown();
  device.PressKey(KeyCode::UpArrow);
  gas->SetPressed(false);
  Steps(1);
  EXPECT_EQ(controller->brakeInput, 1.0f);
  EXPECT_EQ(controller->throttleInput, 1.0f);  // the arrow keys drive too
  device.ReleaseKey(KeyCode::UpArrow);

  // A hidden control gives nothing; a held press counts again once it is shown.
  gas->SetPressed(true);
  // The gas and the brake are both still held here, so the zeros come from hiding alone.
  hud->SetActive(false);
  Steps(1);
  EXPECT_EQ(controller->throttleInput, 0.0f);
  EXPECT_EQ(controller->brakeInput, 0.0f);
  hud->SetActive(true);
  Steps(1);
  EXPECT_EQ(controller->throttleInput, 1.0f);

  // Code that drives keeps its own values; a vehicle out of control gets none.
  controller->externalInput = true;
  // The gas button is still down and would give 1, so 0.25 shows that nothing overwrote it.
  controller->throttleInput = 0.25f;
  Steps(1);
  EXPECT_EQ(controller->throttleInput, 0.25f);
  controller->externalInput = false;
  controller->canControl = false;
  Steps(1);
  EXPECT_EQ(controller->throttleInput, 0.0f);
}

// The controller reads all three inputs in one look at the controls: the
// same values, to the bit, as the three single readings, in every mode, with
// keys held, several controls of a role and two steering wheels.
TEST_F(VehicleControlsTest, OneReadingGivesWhatTheThreeSingleReadingsGive) {
  using Role = VehicleUiController::Role;
  VehicleUiController* gas = Control(Role::Gas);
  // A second gas control that stays unpressed, so that one released control must not cancel the
  // other.
  Control(Role::Gas);
  VehicleUiController* brake = Control(Role::Brake);
  VehicleUiController* right = Control(Role::SteerRight);
  VehicleUiController* left = Control(Role::SteerLeft);
  VehicleUiController* wheelA = Control(Role::SteeringWheel);
  VehicleUiController* wheelB = Control(Role::SteeringWheel);
  Steps(1);
  struct Case {
    MobileController mode;
    bool gasDown, brakeDown, rightDown, leftDown;
    float wheelA, wheelB, tilt;
    std::vector<KeyCode> keys;
  };
  const std::vector<Case> cases = {
      {MobileController::TouchScreen, true, false, true, false, 0.0f, 0.0f, 0.0f, {}},
      {MobileController::TouchScreen, false, true, true, true, 0.3f, 0.1f, 0.2f, {KeyCode::LeftArrow}},
      {MobileController::SteeringWheel, true, true, false, false, 0.3f, 0.45f, 0.0f, {KeyCode::LeftArrow}},
      {MobileController::SteeringWheel, false, false, false, false, 0.1f, 0.2f, 0.0f, {KeyCode::UpArrow}},
      {MobileController::SteeringWheel, false, false, true, true, 0.7f, 0.11f, 0.0f, {KeyCode::LeftArrow}},
      {MobileController::Gyro, false, false, true, false, 0.5f, 0.0f, 0.37f, {KeyCode::DownArrow, KeyCode::LeftArrow}},
      {MobileController::Gyro, true, false, false, false, 0.0f, 0.0f, -1.3f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    VehicleInputs::SetMobileController(c.mode);
    gas->SetPressed(c.gasDown);
    brake->SetPressed(c.brakeDown);
    right->SetPressed(c.rightDown);
    left->SetPressed(c.leftDown);
    wheelA->SetWheelInput(c.wheelA);
    wheelB->SetWheelInput(c.wheelB);
    VehicleInputs::gyroTilt = c.tilt;
    // Held through both kinds of reading and released at the end of the pass, so no key carries
    // over into the next case.
    for (const KeyCode key : c.keys) device.PressKey(key);
    const VehicleInputs::Reading reading = VehicleInputs::Read();
    // EXPECT_EQ on floats is exact, so Read() has to combine controls and keys with the same
    // rounding as the single readings.
    EXPECT_EQ(reading.throttle, VehicleInputs::Throttle());
    EXPECT_EQ(reading.brake, VehicleInputs::Brake());
    EXPECT_EQ(reading.steer, VehicleInputs::Steer());
    for (const KeyCode key : c.keys) device.ReleaseKey(key);
  }
  // Static, so a tilt left here would carry on into later tests.
  VehicleInputs::gyroTilt = 0.0f;
}

TEST_F(VehicleControllerTest, HoldButtonsTellTheirListenersOnPressAndRelease) {
  auto* nitro = engine.CreateObject("Nitro")->AddComponent<VehicleUiController>();
  int pressed = 0;
  int released = 0;
  nitro->onPress.AddListener([&] { ++pressed; });
  nitro->onRelease.AddListener([&] { ++released; });
  nitro->OnPointerDown();
  // A second press without a release between is not reported again, so pressed stays at 1.
  nitro->OnPointerDown();
  EXPECT_TRUE(nitro->pressing());
  nitro->OnPointerUp();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(nitro->input(), 0.0f);
}

TEST_F(VehicleControllerTest, JointsComeWithTheBodiesAndDieWithThemWithoutHarm) {
  Seconds(0.5);
  ASSERT_TRUE(controller->Assembled());
  EXPECT_EQ(world.World().GetJointCount(), 2);

  // A wheel destroyed takes its joint along; the car carries on with what is left.
  engine.Destroy(controller->frontWheel->gameObject());
  // A step lets the destruction reach the physics world before the joints are counted.
  Steps(1);
  EXPECT_FALSE(controller->Assembled());
  EXPECT_EQ(world.World().GetJointCount(), 1);
  controller->externalInput = true;
  controller->throttleInput = 1.0f;
  Seconds(0.5);

  // So does the chassis, whichever part goes first.
  engine.Destroy(car);
  Steps(1);
  EXPECT_EQ(world.World().GetJointCount(), 0);
  Seconds(0.2);
}

TEST_F(VehicleControllerTest, AHiddenVehicleKeepsItsStateAndDrivesOnWhenShown) {
  Drive(1.0f, 0.0f, 2.0);
  const float speed = Chassis().Velocity().x;
  const float x = X();
  car->SetActive(false);
  Seconds(1.0);
  EXPECT_FLOAT_EQ(X(), x);
  car->SetActive(true);
  // Checked before a step runs: the car has to be whole as soon as it is shown.
  EXPECT_TRUE(controller->Assembled());
  Steps(1);
  // The throttle from Drive is still set, so one step may change the speed a little; losing the
  // stored velocity would read near 0.
  EXPECT_NEAR(Chassis().Velocity().x, speed, 1.0f);
}

}  // namespace
}  // namespace stunt
