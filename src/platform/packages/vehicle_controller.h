#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

class b2Body;
class b2WheelJoint;

namespace stunt {

class CircleCollider;
class PhysicsWorld;
class Rigidbody;

// The vehicle package's car: a chassis (the Rigidbody on this object) and two
// wheels (Rigidbodies on their own objects, usually children) held by Box2D
// wheel joints with a spring suspension and a motor on each wheel. In the side
// view one wheel stands for a pair, so the four wheel contacts are the ground
// contacts of the front pair (0, 1) and of the rear pair (2, 3).
//
// Each physics step it reads throttle, brake and steering (from the mobile
// inputs, or as code set them while `externalInput` is on) and drives the
// motors: throttle spins the wheels up towards `maxSpeed`, brake holds them
// (and reverses once stopped), no input lets the car roll out. Steering leans
// the chassis while every wheel is off the ground.
//
// The joints are created once both bodies exist and die with either body;
// the ones found on the chassis body are kept only while that body stays and
// no joint has been made or destroyed in the world since. The chassis
// Rigidbody and each wheel's CircleCollider are kept while they live. While the
// physics world sleeps, nothing is driven: the first step after it wakes does it.
class VehicleController : public Component {
 public:
  static constexpr int kWheelContacts = 4;

  // One wheel of a pair: grounded while its wheel body touches something solid.
  struct WheelContact {
    Ref<Rigidbody> wheel;
    bool isGrounded() const;
  };

  const ClassBindings* GetBindings() const override;
  void OnEnable() override;
  void FixedUpdate() override;

  // km/h, from the chassis velocity.
  float Speed() const;
  // 0 and 1 are the front pair, 2 and 3 the rear pair; any other index has no wheel.
  WheelContact Wheel(int index) const;
  bool WheelGrounded(int index) const;
  bool AllWheelsGrounded() const;
  bool AnyWheelGrounded() const;

  Rigidbody* Chassis() const;
  // Chassis and wheels together, kg.
  float TotalMass() const;
  // Chassis and wheels stop moving and spinning.
  void StopMotion();
  // Whether both wheel joints are in place.
  bool Assembled() const;

  // Scene settings.
  Ref<Rigidbody> frontWheel;
  Ref<Rigidbody> rearWheel;
  float maxSpeed = 140.0f;           // km/h the motors spin the wheels up to
  float reverseSpeed = 25.0f;        // km/h
  float engineTorque = 2000.0f;      // N·m per wheel at full throttle
  float brakeTorque = 4000.0f;       // N·m per wheel at full brake
  float rollingTorque = 40.0f;       // N·m per wheel with no input
  float airControl = 6.0f;           // rad/s² of lean at full steering, in the air
  float suspensionFrequency = 2.2f;  // Hz
  float suspensionDamping = 0.7f;    // ratio
  float suspensionTravel = 0.3f;     // m the wheel may drop below its rest place
  float suspensionBump = 0.15f;      // m it may rise above it

  // Inputs. With `externalInput` on, code writes them; otherwise they follow the mobile controls.
  bool canControl = true;
  bool externalInput = false;
  float throttleInput = 0.0f;  // 0..1
  float brakeInput = 0.0f;     // 0..1
  float steerInput = 0.0f;     // -1..1, positive leans the nose down

 private:
  enum Axle { kFront = 1, kRear = 2 };

  struct Joints {
    b2WheelJoint* front = nullptr;
    b2WheelJoint* rear = nullptr;
  };

  b2WheelJoint* Joint(Axle axle) const;
  // The parts are Chassis(), frontWheel and rearWheel as found at the start of the call.
  static Joints FindJoints(const Rigidbody* chassis);  // both axles' joints in one walk of the chassis' joint list
  // FindJoints' answer, kept from the last call while it still holds.
  Joints KeptJoints(const Rigidbody* chassis);
  // Creates what is missing; gives back the joints after.
  Joints EnsureJoints(Rigidbody* chassis, Rigidbody* front, Rigidbody* rear);
  void CreateJoint(Axle axle, Rigidbody* chassis, Rigidbody& wheel);
  void ReadInputs();
  // `forwardSpeed`: the chassis' speed along its facing, once worked out this step.
  void DriveWheel(Axle axle, const Rigidbody* wheel, b2WheelJoint* joint, const Rigidbody* chassis,
                  std::optional<float>& forwardSpeed);
  void Lean(Rigidbody* chassis, const Rigidbody* front, const Rigidbody* rear);
  float WheelRadius(Axle axle, const Rigidbody& wheel) const;

  mutable Ref<Rigidbody> chassis_;  // the first Rigidbody on this object when last looked up
  mutable Ref<CircleCollider> frontCircle_;
  mutable Ref<CircleCollider> rearCircle_;
  PhysicsWorld* world_ = nullptr;
  // What KeptJoints found, and what it checks before giving it again.
  Joints keptJoints_;
  const b2Body* keptJointsBody_ = nullptr;
  int keptJointCount_ = 0;
  uint64_t keptJointLosses_ = 0;
  bool keptJointsValid_ = false;
};

}  // namespace stunt
