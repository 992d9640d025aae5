#pragma once

#include <vector>

#include <box2d/b2_math.h>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/vector3.h"
#include "platform/physics/plane_pose.h"

class b2Body;

namespace stunt {

class Collider;
class PhysicsWorld;

// How AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, applied over the next step
  Acceleration,    // m/s², the same for every mass
  Impulse,         // N·s, applied at once
  VelocityChange,  // m/s, applied at once, the same for every mass
};

// A simulated body in the side-view plane (x along the track, y up; the angle
// is the rotation about Z). Dynamic by default: the simulation moves it and its
// transform follows. A kinematic one ignores forces and gravity; it is moved by
// its transform (a teleport each step, pushing dynamic bodies aside) or by a
// velocity (then its transform follows, and it carries what rests on it).
// Moving any body's transform by code teleports the body. Colliders on this object and on children without a
// Rigidbody of their own add their shapes to it.
//
// The body exists from Awake and takes the transform's pose; an inactive object
// or a disabled component leaves it switched off (not simulated, no contacts)
// with its state kept. Velocities are Vector3 of which x and y are used;
// angular velocity is in degrees per second about Z (positive turns counter-clockwise).
//
// "Forward" in the side view is the body's local +x axis: the car faces +x.
class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  const char* TypeName() const override { return "Rigidbody"; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // From the colliders' densities and areas unless a mass was set. Kinematic bodies report 0.
  float Mass() const;
  // A mass above 0 overrides the densities (the balance point and the spread stay
  // theirs); 0 goes back to the densities.
  void SetMass(float mass);

  bool IsKinematic() const { return kinematic_; }
  // Switchable at runtime: a body made kinematic stops where it is; one made
  // dynamic keeps its velocity.
  void SetKinematic(bool kinematic);

  float GravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);

  Vector3 Velocity() const;
  void SetVelocity(const Vector3& velocity);
  float AngularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  // World-space force; ignored by kinematic bodies.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // A force in the body's own axes: x along forward, y along its up.
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // World direction of the body's local +x axis.
  Vector3 Forward() const;

  // The body's angle in degrees, not wrapped: a full turn counterclockwise adds 360.
  float AngleDegrees() const;

  // Teleports: the transform and the body move at once, keeping the angle
  // (resetVelocity also stops the body). MovePosition keeps the velocities.
  void SetPosition(const Vector3& position, bool resetVelocity = false);
  void MovePosition(const Vector3& position) { SetPosition(position, false); }
  void SetRotation(float degrees, bool resetVelocity = false);

  void WakeUp();
  bool IsSleeping() const;

  // Solid contacts touching now (trigger overlaps do not count). A shape lying
  // across two edges of a chain counts twice.
  int TouchingCount() const;

  // Null before Awake and after destruction. Joints on it die with it.
  b2Body* Body() const { return body_; }

 private:
  friend class Collider;
  friend class PhysicsWorld;

  b2Body* EnsureBody();
  void DestroyBody(bool reattachColliders);
  void AdoptColliders();
  void AttachCollider(Collider& collider);
  void DetachCollider(const Collider& collider);
  void RefreshMass();
  void ApplyWorldForce(const b2Vec2& force, ForceMode mode);
  // The transform's pose as PlanePose::Read gives it: the stamp while the watch holds.
  PlanePose TransformPose() const;
  void Stamp();
  void PushMovedTransform();
  // `parent`: the pose of the transform's parent when the caller holds it (a
  // parent body pulled just before), else null.
  void PullPose(const PlanePose* parent);
  void Teleport(const b2Vec2& position, float angle, bool resetVelocity);

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Ref<Collider>> colliders_;
  PlanePose stamp_;  // transform pose at the last sync with the body
  PoseWatch watch_;  // taken with stamp_
  b2Vec2 pulledPosition_{0.0f, 0.0f};
  float pulledAngle_ = 0.0f;
  // The last push's angle and what it was worked out from.
  Quaternion pushedRotation_{0.0f, 0.0f, 0.0f, 0.0f};  // no rotation: never matches
  float pushedReference_ = 0.0f;
  float pushedAngle_ = 0.0f;
  float mass_ = 0.0f;
  float gravityScale_ = 1.0f;
  bool kinematic_ = false;
};

}  // namespace stunt
