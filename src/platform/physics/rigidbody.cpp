/*
 * Keeps a Box2D body and its object's transform in agreement, whichever of the two moved.
 * EnsureBody makes the body on first need, and DestroyBody lets go of the colliders before the
 * body dies. In a fixed step PushMovedTransform runs before the world steps and PullPose after it.
 * Both compare against the last sync, held in stamp_, watch_, pulledPosition_ and pulledAngle_, so
 * code that moves the body or writes the transform here has to refresh them together, or the next
 * step takes that write for an outside move.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace stunt {
namespace {

// Component::transform() without the call, for the per-step paths.
Transform& TransformOf(const Component& component) { return component.gameObject()->transform(); }

}  // namespace

// Colliders are only told to forget their fixtures here, not to attach elsewhere. Once OnDestroy
// has run, body_ is null and this does nothing.
Rigidbody::~Rigidbody() { DestroyBody(false); }

void Rigidbody::Awake() {
  EnsureBody();
  AdoptColliders();
}

void Rigidbody::OnEnable() {
  EnsureBody()->SetEnabled(true);
  world_->RosterChanged();
}

void Rigidbody::OnDisable() {
  if (!body_) return;
  body_->SetEnabled(false);
  world_->RosterChanged();
}

void Rigidbody::OnDestroy() { DestroyBody(true); }

// Returns the body, making it from the fields set so far if there is none. world_ is set only
// here, so code that uses it must make sure of body_ first.
b2Body* Rigidbody::EnsureBody() {
  if (body_) return body_;
  world_ = &engine().GetSystem<PhysicsWorld>();
  const PlanePose pose = PlanePose::Read(transform());
  b2BodyDef def;
  def.type = kinematic_ ? b2_kinematicBody : b2_dynamicBody;
  def.position = pose.Position2D();
  def.angle = pose.AngleRadians();
  def.gravityScale = gravityScale_;
  def.enabled = isActiveAndEnabled();
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->World().CreateBody(&def);
  world_->RosterChanged();
  // Without a stamp the first push would find a watch never taken and could teleport and wake the
  // new body for nothing.
  Stamp();
  return body_;
}

void Rigidbody::DestroyBody(bool reattachColliders) {
  if (!body_) return;
  std::vector<Ref<Collider>> attached;
  // Emptied first, so changes to colliders_ made while the colliders let go or attach again cannot
  // disturb the loops below.
  attached.swap(colliders_);
  for (const Ref<Collider>& ref : attached) {
    // Box2D destroys the fixtures along with the body, so the colliders are told beforehand.
    if (Collider* collider = ref.Get()) collider->ForgetFixture();
  }
  world_->World().DestroyBody(body_);
  world_->RosterChanged();
  body_ = nullptr;
  if (!reattachColliders) return;
  // Colliders that stay find a Rigidbody further up, or stand still on their own.
  for (const Ref<Collider>& ref : attached) {
    Collider* collider = ref.Get();
    if (collider && collider->isActiveAndEnabled()) collider->Attach();
  }
}

void Rigidbody::AdoptColliders() {
  // Colliders enabled before this Rigidbody came stand on static bodies (or a
  // Rigidbody further up); the nearest Rigidbody takes them over.
  std::vector<Collider*> found;
  gameObject()->GetComponentsInChildren(found);
  for (Collider* collider : found) {
    if (!collider->isActiveAndEnabled() || !collider->Fixture()) continue;
    // One already on its nearest Rigidbody, such as a child's own, stays where it is.
    if (collider->AttachedRigidbody() == collider->gameObject()->GetComponentInParent<Rigidbody>()) continue;
    collider->Detach();
    collider->Attach();
  }
}

void Rigidbody::AttachCollider(Collider& collider) {
  colliders_.emplace_back(&collider);
  RefreshMass();
}

void Rigidbody::DetachCollider(const Collider& collider) {
  // References whose collider has died go out in the same sweep.
  std::erase_if(colliders_, [&collider](const Ref<Collider>& ref) { return ref.Get() == &collider || !ref; });
  RefreshMass();
}

// Starts from the densities each time, so an earlier override never becomes the base of the next.
// A kinematic body leaves before the division, since Box2D gives it mass 0.
void Rigidbody::RefreshMass() {
  if (!body_) return;
  body_->ResetMassData();
  if (mass_ <= 0.0f || body_->GetType() != b2_dynamicBody) return;
  b2MassData data;
  body_->GetMassData(&data);
  // Mass and inertia change by one factor and the centre stays: shapes worth 4 kg with inertia 2,
  // set to 10 kg, give a scale of 2.5 and inertia 5.
  const float scale = mass_ / data.mass;
  data.mass = mass_;
  data.I *= scale;
  body_->SetMassData(&data);
}

float Rigidbody::Mass() const {
  if (body_) return body_->GetMass();
  return kinematic_ ? 0.0f : mass_;
}

void Rigidbody::SetMass(float mass) {
  if (mass < 0.0f) {
    Log::Error("Rigidbody on '" + gameObject()->name() + "': mass must not be negative (got " + std::to_string(mass) +
               "); kept " + std::to_string(Mass()));
    return;
  }
  mass_ = mass;
  EnsureBody();
  RefreshMass();
}

void Rigidbody::SetKinematic(bool kinematic) {
  // An unchanged flag returns early only if the body exists; otherwise the call goes on and makes
  // it.
  if (kinematic_ == kinematic && body_) return;
  kinematic_ = kinematic;
  b2Body* body = EnsureBody();
  body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
  // Forces and damping do not act on a kinematic body, so a leftover velocity would carry it on
  // indefinitely.
  if (kinematic) {
    body->SetLinearVelocity(b2Vec2_zero);
    body->SetAngularVelocity(0.0f);
  }
  // SetType works the mass out from the densities again, which drops a mass set by hand; this puts
  // it back.
  RefreshMass();
}

void Rigidbody::SetGravityScale(float scale) {
  gravityScale_ = scale;
  EnsureBody()->SetGravityScale(scale);
  // A sleeping body is not integrated, so it would not feel the new scale.
  body_->SetAwake(true);
}

Vector3 Rigidbody::Velocity() const {
  if (!body_) return {};
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y, 0.0f};
}

// Box2D wakes the body for a velocity other than zero; setting zero leaves a sleeping body asleep.
void Rigidbody::SetVelocity(const Vector3& velocity) {
  EnsureBody()->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody::AngularVelocity() const { return body_ ? PlanePose::ToDegrees(body_->GetAngularVelocity()) : 0.0f; }

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  EnsureBody()->SetAngularVelocity(PlanePose::ToRadians(degreesPerSecond));
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) { ApplyWorldForce(b2Vec2(force.x, force.y), mode); }

// Turns the vector by the transform's angle: at 90 degrees (10, 0) becomes (0, 10).
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  // The transform holds the pose between steps, including a turn made by code this frame.
  const b2Vec2 world = b2Mul(b2Rot(TransformPose().AngleRadians()), b2Vec2(force.x, force.y));
  ApplyWorldForce(world, mode);
}

void Rigidbody::ApplyWorldForce(const b2Vec2& force, ForceMode mode) {
  b2Body* body = EnsureBody();
  // Box2D itself ignores forces and impulses on a kinematic body, but it would accept the velocity
  // written by VelocityChange.
  if (body->GetType() != b2_dynamicBody) return;
  switch (mode) {
    case ForceMode::Force:
      body->ApplyForceToCenter(force, true);
      return;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels it out again: 2 m/s² on 5 kg is applied as 10 N.
      body->ApplyForceToCenter(body->GetMass() * force, true);
      return;
    case ForceMode::Impulse:
      body->ApplyLinearImpulseToCenter(force, true);
      return;
    case ForceMode::VelocityChange:
      body->SetLinearVelocity(body->GetLinearVelocity() + force);
      body->SetAwake(true);
      return;
  }
}

PlanePose Rigidbody::TransformPose() const {
  return watch_.Unchanged(TransformOf(*this)) ? stamp_ : PlanePose::Read(TransformOf(*this));
}

Vector3 Rigidbody::TransformPosition() const {
  const Transform& t = TransformOf(*this);
  return watch_.Unchanged(t) ? stamp_.position : t.Position();
}

Vector3 Rigidbody::Forward() const {
  const float angle = TransformPose().AngleRadians();
  return {std::cos(angle), std::sin(angle), 0.0f};
}

float Rigidbody::AngleDegrees() const {
  const float angle = TransformPose().AngleRadians();
  // The transform knows the angle only within one turn; the body's angle supplies the turn count.
  // With the body at 725 and the transform turned to 10, the nearest equivalent is 730.
  return PlanePose::ToDegrees(body_ ? PlanePose::NearestEquivalentAngle(angle, body_->GetAngle()) : angle);
}

void Rigidbody::SetPosition(const Vector3& position, bool resetVelocity) {
  const b2Body* body = EnsureBody();
  // Written before Teleport, whose Stamp must read the new pose. The depth goes to the transform
  // alone.
  transform().SetPosition(position);
  Teleport(b2Vec2(position.x, position.y), body->GetAngle(), resetVelocity);
}

// The angle is taken as given, so 370 puts the body at 370, turn included. The transform's x and y
// are rewritten from the body.
void Rigidbody::SetRotation(float degrees, bool resetVelocity) {
  const b2Body* body = EnsureBody();
  const float angle = PlanePose::ToRadians(degrees);
  PlanePose::Write(transform(), body->GetPosition(), angle);
  Teleport(body->GetPosition(), angle, resetVelocity);
}

void Rigidbody::Teleport(const b2Vec2& position, float angle, bool resetVelocity) {
  body_->SetTransform(position, angle);
  if (resetVelocity) {
    body_->SetLinearVelocity(b2Vec2_zero);
    body_->SetAngularVelocity(0.0f);
  }
  // SetTransform does not wake a sleeping body, which would otherwise hang where it was put, even
  // in mid-air.
  body_->SetAwake(true);
  Stamp();
}

void Rigidbody::WakeUp() { EnsureBody()->SetAwake(true); }

bool Rigidbody::IsSleeping() const { return body_ && !body_->IsAwake(); }

bool Rigidbody::Touching() const {
  if (!body_) return false;
  for (const b2ContactEdge* edge = body_->GetContactList(); edge; edge = edge->next) {
    const b2Contact* contact = edge->contact;
    if (contact->IsTouching() && !contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor())
      return true;
  }
  return false;
}

int Rigidbody::TouchingCount() const {
  if (!body_) return 0;
  int count = 0;
  for (const b2ContactEdge* edge = body_->GetContactList(); edge; edge = edge->next) {
    const b2Contact* contact = edge->contact;
    // Box2D's list also holds pairs whose bounding boxes merely overlap, hence the IsTouching
    // test. A contact counts once, however many points it has.
    if (!contact->IsTouching() || contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) continue;
    ++count;
  }
  return count;
}

void Rigidbody::Stamp() {
  stamp_ = PlanePose::Read(transform());
  watch_ = PoseWatch::Take(transform());
  pulledPosition_ = body_->GetPosition();
  pulledAngle_ = body_->GetAngle();
}

// Tries the cheap watch first and compares poses only when it fails. The body's velocities are
// left alone.
void Rigidbody::PushMovedTransform() {
  Transform& t = TransformOf(*this);
  if (watch_.Unchanged(t)) return;
  const PlanePose now = PlanePose::Read(t);
  // Something in the chain was written but the pose came out the same: renew the watch without
  // teleporting or waking the body.
  if (now == stamp_) {
    watch_ = PoseWatch::Take(t);
    return;
  }
  // A transform moved but not turned (a follow camera) gives the angle it gave last time.
  const float reference = body_->GetAngle();
  // The cached angle depends on the body's angle too, so both must match. With the body at 5
  // degrees, a rotation reading 350 is pushed as -10, not as most of a turn forward.
  if (!(now.rotation == pushedRotation_) || reference != pushedReference_) {
    pushedRotation_ = now.rotation;
    pushedReference_ = reference;
    pushedAngle_ = PlanePose::NearestEquivalentAngle(now.AngleRadians(), reference);
  }
  const float angle = pushedAngle_;
  body_->SetTransform(now.Position2D(), angle);
  body_->SetAwake(true);
  // Nothing wrote to the transform since it was read: `now` is its pose still.
  stamp_ = now;
  watch_ = PoseWatch::Take(t);
  // Recorded so that PullPose writes nothing back if the step leaves the body here.
  pulledPosition_ = body_->GetPosition();
  pulledAngle_ = body_->GetAngle();
}

void Rigidbody::PullPose(const PlanePose* parent) {
  const b2Vec2 position = body_->GetPosition();
  const float angle = body_->GetAngle();
  // Exact comparison is intended: a body the step left alone still has the very same values.
  const bool bodyMoved = !(position == pulledPosition_) || angle != pulledAngle_;
  Transform& t = TransformOf(*this);
  // While the watch holds, the stamp is the transform's pose; otherwise read it.
  const bool unchanged = watch_.Unchanged(t);
  // An unmoved body still writes when a parent's write just carried its transform away.
  if (!bodyMoved && unchanged) return;
  if (bodyMoved && !unchanged && parent) {
    // Written anyway: the pose before the write is not compared, so the write works out only what it needs of it.
    stamp_ = PlanePose::WriteMovedUnder(t, *parent, position, angle);
    watch_ = PoseWatch::Take(t);
    pulledPosition_ = position;
    pulledAngle_ = angle;
    return;
  }
  const PlanePose current = unchanged ? stamp_ : parent ? PlanePose::ReadUnder(t, *parent) : PlanePose::Read(t);
  // The watch failed yet the pose is the stamped one, so there is nothing to undo. Had a parent's
  // write shifted this transform by 2, the write below would bring it back to the unmoved body.
  if (!bodyMoved && current == stamp_) {
    watch_ = PoseWatch::Take(t);
    return;
  }
  // The stamp takes the pose as it reads back after the write, not the body's numbers, because
  // rounding could make the two differ and look like a move by code.
  stamp_ = parent ? PlanePose::WriteUnder(t, *parent, position, angle, current)
                  : PlanePose::Write(t, position, angle, current);
  // Taken after the write, which itself ends the old watch.
  watch_ = PoseWatch::Take(t);
  pulledPosition_ = position;
  pulledAngle_ = angle;
}

}  // namespace stunt
