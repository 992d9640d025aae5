/*
 * Ties a collider component to a live Box2D fixture. Attach finds or makes the body, fills the
 * fixture definition from the stored settings and lets the subclass add its shape; Detach undoes
 * this. Material setters store their value and pass it to the fixture if there is one, so settings
 * survive a rebuild.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace stunt {

// Detach clears its pointers, so running it again after OnDisable or OnDestroy does no harm.
Collider::~Collider() { Detach(); }

void Collider::Attach() {
  if (fixture_) return;
  world_ = &engine().GetSystem<PhysicsWorld>();
  Rigidbody* rigidbody = gameObject()->GetComponentInParent<Rigidbody>();
  b2Body* body = nullptr;
  if (rigidbody) {
    body = rigidbody->EnsureBody();
    // The frame comes from the Rigidbody's transform, not this object's, and must be set before
    // CreateFixture, since ToBody maps points through it.
    bodyFrame_ = PlanePose::Read(rigidbody->transform()).ToB2();
  } else {
    // PhysicsWorld skips static colliders while no followed transform has been written, so an
    // unmarked one could move without its body.
    transform().MarkFollowed();
    stamp_ = PlanePose::Read(transform());
    watch_ = PoseWatch::Take(transform());
    bodyFrame_ = stamp_.ToB2();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = bodyFrame_.p;
    def.angle = bodyFrame_.q.GetAngle();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    ownBody_ = world_->World().CreateBody(&def);
    // The world's own check compares body counts, which a destroy followed by a create, as in
    // Rebuild, leaves equal.
    world_->RosterChanged();
    body = ownBody_;
  }
  b2FixtureDef def;
  def.friction = friction_;
  def.restitution = restitution_;
  def.density = density_;
  def.isSensor = trigger_;
  def.filter = filter_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixture_ = CreateFixture(*body, def);
  if (!fixture_) {
    // Without a shape, the static body made above would stay in the world empty.
    if (ownBody_) {
      world_->World().DestroyBody(ownBody_);
      world_->RosterChanged();
    }
    ownBody_ = nullptr;
    return;
  }
  if (!rigidbody) return;
  rigidbody_ = rigidbody;
  rigidbody->AttachCollider(*this);
}

void Collider::Detach() {
  // On a shared body only this fixture goes; a body of its own takes its fixture with it below.
  if (fixture_ && !ownBody_) fixture_->GetBody()->DestroyFixture(fixture_);
  if (ownBody_) {
    world_->World().DestroyBody(ownBody_);
    world_->RosterChanged();
  }
  fixture_ = nullptr;
  ownBody_ = nullptr;
  if (Rigidbody* rigidbody = rigidbody_.Get()) rigidbody->DetachCollider(*this);
  rigidbody_.Reset();
}

// Destroys nothing in Box2D, so it suits only a fixture that goes away with its Rigidbody's body.
void Collider::ForgetFixture() {
  fixture_ = nullptr;
  rigidbody_.Reset();
}

// Any fixture pointer taken earlier is stale after this. With no fixture, the stored settings wait
// for the next Attach.
void Collider::Rebuild() {
  if (!fixture_) return;
  Detach();
  Attach();
}

void Collider::PushMovedTransform() {
  const Transform& t = gameObject()->transform();
  if (watch_.Unchanged(t)) return;
  const PlanePose now = PlanePose::Read(t);
  // Renewed even if the pose turns out equal, so that the same write is not looked into again next
  // step.
  watch_ = PoseWatch::Take(t);
  if (now == stamp_) return;
  stamp_ = now;
  ownBody_->SetTransform(now.Position2D(), now.AngleRadians());
}

void Collider::SetTrigger(bool trigger) {
  trigger_ = trigger;
  if (fixture_) fixture_->SetSensor(trigger);
}

void Collider::SetFriction(float friction) {
  if (friction < 0.0f) {
    Log::Error(Describe() + ": friction must not be negative (got " + std::to_string(friction) + ")");
    return;
  }
  friction_ = friction;
  if (!fixture_) return;
  fixture_->SetFriction(friction);
  ResetContactMaterials();
}

void Collider::SetRestitution(float restitution) {
  if (restitution < 0.0f) {
    Log::Error(Describe() + ": restitution must not be negative (got " + std::to_string(restitution) + ")");
    return;
  }
  restitution_ = restitution;
  if (!fixture_) return;
  fixture_->SetRestitution(restitution);
  ResetContactMaterials();
}

void Collider::SetDensity(float density) {
  if (density < 0.0f) {
    Log::Error(Describe() + ": density must not be negative (got " + std::to_string(density) + ")");
    return;
  }
  density_ = density;
  if (!fixture_) return;
  fixture_->SetDensity(density);
  // Box2D does not update a body's mass when a fixture's density changes.
  if (Rigidbody* rigidbody = rigidbody_.Get()) rigidbody->RefreshMass();
}

void Collider::SetCollisionFilter(uint16_t category, uint16_t mask, int16_t group) {
  filter_.categoryBits = category;
  filter_.maskBits = mask;
  filter_.groupIndex = group;
  if (fixture_) fixture_->SetFilterData(filter_);
}

void Collider::ResetContactMaterials() {
  // Box2D mixes the materials when a contact begins; touching contacts take the new ones here.
  for (b2ContactEdge* edge = fixture_->GetBody()->GetContactList(); edge; edge = edge->next) {
    b2Contact* contact = edge->contact;
    // The list belongs to the whole body, so contacts of its other fixtures are passed over.
    if (contact->GetFixtureA() != fixture_ && contact->GetFixtureB() != fixture_) continue;
    contact->ResetFriction();
    contact->ResetRestitution();
  }
}

Rigidbody* Collider::AttachedRigidbody() const { return rigidbody_.Get(); }

bool Collider::IsTouchingSolid() const {
  if (!fixture_ || fixture_->IsSensor()) return false;
  for (const b2ContactEdge* edge = fixture_->GetBody()->GetContactList(); edge; edge = edge->next) {
    const b2Contact* contact = edge->contact;
    const b2Fixture* a = contact->GetFixtureA();
    const b2Fixture* b = contact->GetFixtureB();
    if (a != fixture_ && b != fixture_) continue;
    // A listed contact may mean only that bounding boxes overlap, hence the IsTouching test.
    if (contact->IsTouching() && !a->IsSensor() && !b->IsSensor()) return true;
  }
  return false;
}

// The body frame has no scale, so scale ends up in the points: for an unrotated object of scale 2
// at (5, 0) with its body there, local (1, 0) is world (7, 0) and body (2, 0).
b2Vec2 Collider::ToBody(const Vector2& local) const {
  const Vector3 world = transform().TransformPoint({local.x, local.y, 0.0f});
  return b2MulT(bodyFrame_, b2Vec2(world.x, world.y));
}

float Collider::ToBodyLength(float local) const {
  const Vector3 scale = transform().LossyScale();
  return local * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

// Compares the turn from the mapped x axis to the mapped y axis. Scale (-1, 1) gives a cross
// product of -1, a mirror; (-1, -1) gives 1, just a half turn.
bool Collider::MirrorsPlane() const {
  const b2Vec2 origin = ToBody({0.0f, 0.0f});
  return b2Cross(ToBody({1.0f, 0.0f}) - origin, ToBody({0.0f, 1.0f}) - origin) < 0.0f;
}

std::string Collider::Describe() const { return std::string(TypeName()) + " on '" + gameObject()->name() + "'"; }

}  // namespace stunt
