#include "platform/physics/physics_world.h"

#include <algorithm>

#include <box2d/b2_body.h>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace stunt {
namespace {

// Bodies made by components carry their owner: a static body belongs to a
// Collider, any other to a Rigidbody. The owner destroys the body before it dies.
// Bodies made directly through World() carry nothing and are left alone.
Rigidbody* RigidbodyOf(b2Body* body) { return reinterpret_cast<Rigidbody*>(body->GetUserData().pointer); }
Collider* ColliderOf(b2Body* body) { return reinterpret_cast<Collider*>(body->GetUserData().pointer); }

int Depth(const GameObject* object) {
  int depth = 0;
  for (const GameObject* o = object->Parent(); o; o = o->Parent()) ++depth;
  return depth;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0.0f, kDefaultGravity)) {
  world_.SetContactListener(&triggers_);
  world_.SetDestructionListener(&farewells_);
}

void PhysicsWorld::FixedStep(double dt) {
  if (asleep_) return;
  // The world outlives the gameplay scenes; a step with no bodies in it
  // (the menus after a level) changes nothing, so it is not taken.
  if (world_.GetBodyCount() == 0) {
    triggers_.Dispatch();
    return;
  }
  PushMovedTransforms();
  world_.Step(static_cast<float>(dt), kVelocityIterations, kPositionIterations);
  PullMovedPoses();
  triggers_.Dispatch();
}

void PhysicsWorld::RefreshRoster() {
  if (rosterValid_ && rosterEpoch_ == Transform::HierarchyEpoch() && rosterBodyCount_ == world_.GetBodyCount()) return;
  DrawUpRoster();
}

void PhysicsWorld::DrawUpRoster() {
  pushOrder_.clear();
  pullOrder_.clear();
  pushOrderMoving_.clear();
  for (b2Body* body = world_.GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled() || body->GetUserData().pointer == 0) continue;
    if (body->GetType() == b2_staticBody) {
      pushOrder_.push_back({ColliderOf(body), nullptr});
      continue;
    }
    Rigidbody* rigidbody = RigidbodyOf(body);
    pushOrder_.push_back({nullptr, rigidbody});
    pushOrderMoving_.push_back(rigidbody);
    pullOrder_.push_back({Depth(rigidbody->gameObject()), rigidbody, nullptr});
  }
  // A parent's write moves its children's transforms, so parents go first.
  std::stable_sort(pullOrder_.begin(), pullOrder_.end(),
                   [](const Pulled& a, const Pulled& b) { return a.depth < b.depth; });
  for (size_t i = 0; i < pullOrder_.size(); ++i) {
    const Transform* up = pullOrder_[i].body->transform().Parent();
    if (!up) continue;
    for (size_t j = 0; j < i && pullOrder_[j].depth < pullOrder_[i].depth; ++j) {
      if (&pullOrder_[j].body->transform() == up) pullOrder_[i].parent = pullOrder_[j].body;
    }
  }
  rosterValid_ = true;
  staticsSeen_ = false;  // statics new to the lists take their first look
  rosterEpoch_ = Transform::HierarchyEpoch();
  rosterBodyCount_ = world_.GetBodyCount();
}

void PhysicsWorld::PushMovedTransforms() {
  RefreshRoster();
  // Static colliders' transforms are followed: unless one of them or a parent
  // was written (or any parent changed) since the last push, none moved.
  const uint64_t followedWrites = Transform::FollowedWrites();
  const uint64_t epoch = Transform::HierarchyEpoch();
  const bool staticsMayHaveMoved = !staticsSeen_ || followedWrites != seenFollowedWrites_ || epoch != seenEpoch_;
  if (staticsMayHaveMoved) {
    for (const Owned& owned : pushOrder_) {
      if (owned.collider) {
        owned.collider->PushMovedTransform();
      } else {
        owned.rigidbody->PushMovedTransform();
      }
    }
  } else {
    // A body whose watch holds has nothing to push; that is seen here without the call.
    for (Rigidbody* rigidbody : pushOrderMoving_) {
      if (!rigidbody->watch_.Unchanged(rigidbody->gameObject()->transform())) rigidbody->PushMovedTransform();
    }
  }
  staticsSeen_ = true;
  seenFollowedWrites_ = followedWrites;
  seenEpoch_ = epoch;
}

void PhysicsWorld::PullMovedPoses() {
  // The step itself makes and destroys no bodies; the lists drawn up for the push still hold.
  // A body that has not moved since its last sync, on a transform nothing wrote since, has nothing
  // to pull; most steps most bodies are so, and that is seen here without the call.
  for (const Pulled& pulled : pullOrder_) {
    const Rigidbody& rigidbody = *pulled.body;
    const b2Body& body = *rigidbody.body_;
    if (body.GetPosition() == rigidbody.pulledPosition_ && body.GetAngle() == rigidbody.pulledAngle_ &&
        rigidbody.watch_.Unchanged(rigidbody.gameObject()->transform())) {
      continue;
    }
    pulled.body->PullPose(pulled.parent ? &pulled.parent->stamp_ : nullptr);
  }
}

Vector3 PhysicsWorld::Gravity() const {
  const b2Vec2 g = world_.GetGravity();
  return {g.x, g.y, 0.0f};
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  world_.SetGravity(b2Vec2(gravity.x, gravity.y));
  for (b2Body* body = world_.GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
  }
}

}  // namespace stunt
