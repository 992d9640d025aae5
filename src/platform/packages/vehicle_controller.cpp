#include "platform/packages/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/packages/vehicle_inputs.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace stunt {
namespace {

constexpr float kKmhPerMs = 3.6f;
// Below this forward speed (m/s) the brake pedal turns into reverse.
constexpr float kReverseBelow = 0.5f;

}  // namespace

bool VehicleController::WheelContact::isGrounded() const {
  const Rigidbody* body = wheel.Get();
  return body && body->Touching();
}

const ClassBindings* VehicleController::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("VehicleController")
          .FieldGetter("speed", [](Component& c) { return FieldValue(static_cast<VehicleController&>(c).Speed()); })
          .FieldGetter("grounded",
                       [](Component& c) { return FieldValue(static_cast<VehicleController&>(c).AllWheelsGrounded()); })
          .Field("maxSpeed", &VehicleController::maxSpeed)
          .Field("engineTorque", &VehicleController::engineTorque)
          .Field("canControl", &VehicleController::canControl)
          .Field("externalInput", &VehicleController::externalInput)
          .Field("throttleInput", &VehicleController::throttleInput)
          .Field("brakeInput", &VehicleController::brakeInput)
          .Field("steerInput", &VehicleController::steerInput);
  return &bindings;
}

void VehicleController::OnEnable() { EnsureJoints(Chassis(), frontWheel.Get(), rearWheel.Get()); }

void VehicleController::FixedUpdate() {
  if (!world_) world_ = &engine().GetSystem<PhysicsWorld>();
  if (world_->IsAsleep()) return;
  // Each part is found once a step: nothing here adds or removes one.
  Rigidbody* chassis = Chassis();
  Rigidbody* front = frontWheel.Get();
  Rigidbody* rear = rearWheel.Get();
  // The joints kept from the last step when they still hold and none is missing; else EnsureJoints.
  const b2Body* chassisBody = chassis ? chassis->Body() : nullptr;
  const bool kept = keptJointsValid_ && chassisBody == keptJointsBody_ &&
                    world_->World().GetJointCount() == keptJointCount_ && world_->JointLosses() == keptJointLosses_ &&
                    (!front || keptJoints_.front) && (!rear || keptJoints_.rear);
  const Joints joints = kept ? keptJoints_ : EnsureJoints(chassis, front, rear);
  ReadInputs();
  // The chassis' forward speed, worked out for the first wheel that brakes; driving a wheel moves nothing.
  std::optional<float> forward;
  DriveWheel(kFront, front, joints.front, chassis, forward);
  DriveWheel(kRear, rear, joints.rear, chassis, forward);
  Lean(chassis, front, rear);
}

float VehicleController::Speed() const {
  const Rigidbody* chassis = Chassis();
  return chassis ? chassis->Velocity().Length() * kKmhPerMs : 0.0f;
}

VehicleController::WheelContact VehicleController::Wheel(int index) const {
  if (index == 0 || index == 1) return {frontWheel};
  if (index == 2 || index == 3) return {rearWheel};
  return {};
}

bool VehicleController::WheelGrounded(int index) const { return Wheel(index).isGrounded(); }

bool VehicleController::AllWheelsGrounded() const {
  for (int i = 0; i < kWheelContacts; ++i) {
    if (!WheelGrounded(i)) return false;
  }
  return true;
}

bool VehicleController::AnyWheelGrounded() const { return WheelGrounded(0) || WheelGrounded(2); }

Rigidbody* VehicleController::Chassis() const {
  // Components only ever join an object at the end, so the first live one stays first while it lives.
  Rigidbody* kept = chassis_.Get();
  if (kept && !kept->IsPendingDestroy()) return kept;
  Rigidbody* found = gameObject()->GetComponent<Rigidbody>();
  chassis_ = found;
  return found;
}

float VehicleController::TotalMass() const {
  float mass = 0.0f;
  for (const Rigidbody* body : {Chassis(), frontWheel.Get(), rearWheel.Get()}) {
    if (body) mass += body->Mass();
  }
  return mass;
}

void VehicleController::StopMotion() {
  for (Rigidbody* body : {Chassis(), frontWheel.Get(), rearWheel.Get()}) {
    if (!body) continue;
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(0.0f);
  }
}

bool VehicleController::Assembled() const { return Joint(kFront) && Joint(kRear); }

b2WheelJoint* VehicleController::Joint(Axle axle) const {
  const Rigidbody* chassis = Chassis();
  b2Body* body = chassis ? chassis->Body() : nullptr;
  if (!body) return nullptr;
  for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
    b2Joint* joint = edge->joint;
    if (joint->GetType() == e_wheelJoint && joint->GetUserData().pointer == static_cast<uintptr_t>(axle)) {
      return static_cast<b2WheelJoint*>(joint);
    }
  }
  return nullptr;
}

VehicleController::Joints VehicleController::FindJoints(const Rigidbody* chassis) {
  Joints found;
  b2Body* body = chassis ? chassis->Body() : nullptr;
  if (!body) return found;
  // The first joint of each axle counts, as Joint() finds it.
  for (b2JointEdge* edge = body->GetJointList(); edge && !(found.front && found.rear); edge = edge->next) {
    b2Joint* joint = edge->joint;
    if (joint->GetType() != e_wheelJoint) continue;
    const uintptr_t axle = joint->GetUserData().pointer;
    if (axle == kFront && !found.front) found.front = static_cast<b2WheelJoint*>(joint);
    if (axle == kRear && !found.rear) found.rear = static_cast<b2WheelJoint*>(joint);
  }
  return found;
}

VehicleController::Joints VehicleController::KeptJoints(const Rigidbody* chassis) {
  // Kept while the chassis body is the same and no joint has been made or destroyed anywhere since.
  b2Body* body = chassis ? chassis->Body() : nullptr;
  if (!world_) world_ = &engine().GetSystem<PhysicsWorld>();
  const b2World& world = world_->World();
  const int count = world.GetJointCount();
  const uint64_t losses = world_->JointLosses();
  if (keptJointsValid_ && body == keptJointsBody_ && count == keptJointCount_ && losses == keptJointLosses_) {
    return keptJoints_;
  }
  keptJoints_ = FindJoints(chassis);
  keptJointsBody_ = body;
  keptJointCount_ = count;
  keptJointLosses_ = losses;
  keptJointsValid_ = true;
  return keptJoints_;
}

VehicleController::Joints VehicleController::EnsureJoints(Rigidbody* chassis, Rigidbody* front, Rigidbody* rear) {
  const Joints found = KeptJoints(chassis);
  bool created = false;
  if (front && !found.front) {
    CreateJoint(kFront, chassis, *front);
    created = true;
  }
  if (rear && !found.rear) {
    CreateJoint(kRear, chassis, *rear);
    created = true;
  }
  return created ? KeptJoints(chassis) : found;
}

void VehicleController::CreateJoint(Axle axle, Rigidbody* chassis, Rigidbody& wheel) {
  b2Body* a = chassis ? chassis->Body() : nullptr;
  b2Body* b = wheel.Body();
  if (!a || !b) return;  // a body comes with its Rigidbody's Awake; try again next step
  b2WheelJointDef def;
  def.Initialize(a, b, b->GetPosition(), a->GetWorldVector(b2Vec2(0.0f, 1.0f)));
  // Half the chassis rests on each axle; the spring is sized for that share.
  const float sprung = a->GetMass() * 0.5f;
  const float omega = 2.0f * std::numbers::pi_v<float> * suspensionFrequency;
  def.stiffness = sprung * omega * omega;
  def.damping = 2.0f * sprung * suspensionDamping * omega;
  def.enableLimit = true;
  def.lowerTranslation = -suspensionTravel;
  def.upperTranslation = suspensionBump;
  def.enableMotor = true;
  def.maxMotorTorque = rollingTorque;
  def.motorSpeed = 0.0f;
  def.collideConnected = false;
  def.userData.pointer = static_cast<uintptr_t>(axle);
  engine().GetSystem<PhysicsWorld>().World().CreateJoint(&def);
}

void VehicleController::ReadInputs() {
  if (externalInput) return;
  if (!canControl) {
    throttleInput = brakeInput = steerInput = 0.0f;
    return;
  }
  const VehicleInputs::Reading reading = VehicleInputs::Read();
  throttleInput = reading.throttle;
  brakeInput = reading.brake;
  steerInput = reading.steer;
}

float VehicleController::WheelRadius(Axle axle, const Rigidbody& wheel) const {
  Ref<CircleCollider>& kept = axle == kFront ? frontCircle_ : rearCircle_;
  const CircleCollider* circle = kept.Get();
  if (!circle || circle->IsPendingDestroy() || circle->gameObject() != wheel.gameObject()) {
    CircleCollider* found = wheel.gameObject()->GetComponent<CircleCollider>();
    kept = found;
    circle = found;
  }
  return circle && circle->Radius() > 0.0f ? circle->Radius() : 0.5f;
}

void VehicleController::DriveWheel(Axle axle, const Rigidbody* wheel, b2WheelJoint* joint, const Rigidbody* chassis,
                                   std::optional<float>& forwardSpeed) {
  if (!joint || !wheel || !wheel->Body()) return;
  // The radius is worked out only where a spin speed needs it: braking to a stop and rolling free do not.
  const float throttle = std::clamp(throttleInput, 0.0f, 1.0f);
  const float brake = std::clamp(brakeInput, 0.0f, 1.0f);
  if (throttle > 0.0f) {
    // Box2D turns a wheel clockwise (negative) to roll it towards +x.
    const float topSpin = maxSpeed / kKmhPerMs / WheelRadius(axle, *wheel);
    const float forwardSpin = -(wheel->Body()->GetAngularVelocity() - joint->GetBodyA()->GetAngularVelocity());
    // Past the motor's top speed (downhill, boosted) the wheel runs free instead of holding the car back.
    joint->EnableMotor(forwardSpin < topSpin);
    joint->SetMotorSpeed(-topSpin);
    joint->SetMaxMotorTorque(engineTorque * throttle);
    return;
  }
  joint->EnableMotor(true);
  if (brake > 0.0f) {
    if (!forwardSpeed) forwardSpeed = chassis ? Vector3::Dot(chassis->Velocity(), chassis->Forward()) : 0.0f;
    if (*forwardSpeed > kReverseBelow) {
      joint->SetMotorSpeed(0.0f);
      joint->SetMaxMotorTorque(brakeTorque * brake);
      return;
    }
    joint->SetMotorSpeed(reverseSpeed / kKmhPerMs / WheelRadius(axle, *wheel));
    joint->SetMaxMotorTorque(engineTorque * brake);
    return;
  }
  joint->SetMotorSpeed(0.0f);
  joint->SetMaxMotorTorque(rollingTorque);
}

void VehicleController::Lean(Rigidbody* chassis, const Rigidbody* front, const Rigidbody* rear) {
  const float steer = std::clamp(steerInput, -1.0f, 1.0f);
  if (steer == 0.0f || (front && front->Touching()) || (rear && rear->Touching())) return;
  b2Body* body = chassis ? chassis->Body() : nullptr;
  if (!body || body->GetType() != b2_dynamicBody) return;
  // The wheels turn with the chassis, so they count in the inertia the lean works against.
  float inertia = body->GetInertia();
  for (const Rigidbody* wheel : {front, rear}) {
    const b2Body* w = wheel ? wheel->Body() : nullptr;
    if (w) inertia += w->GetInertia() + w->GetMass() * b2DistanceSquared(w->GetWorldCenter(), body->GetWorldCenter());
  }
  body->ApplyTorque(-steer * airControl * inertia, true);
}

}  // namespace stunt
