#pragma once

#include <cstdint>
#include <vector>

#include <box2d/b2_world.h>

#include "platform/engine/engine_system.h"
#include "platform/engine/vector3.h"
#include "platform/physics/trigger_contacts.h"

namespace stunt {

class Rigidbody;

// The side-view physics world: one Box2D world in the plane x along the track,
// y up. Obtain it with engine.GetSystem<PhysicsWorld>(); Rigidbody and Collider
// components create their bodies in it.
//
// Each fixed step:
//   1 transforms moved by code since the last step are pushed into their bodies
//     (a teleport): kinematic bodies and static colliders follow their
//     transforms this way, and a dynamic body placed by code starts from there
//     (static colliders' transforms are marked followed, so a step in which
//     none of them was written checks none of them)
//   2 the world steps (8 velocity, 3 position iterations)
//   3 bodies the step moved write their poses back to their transforms,
//     parents first: every dynamic body, and a kinematic one only when it has
//     a velocity (a kinematic body moved that way carries what rests on it;
//     one moved through its transform only pushes things aside)
//   4 trigger contacts are delivered (see TriggerContacts)
// While asleep the world does none of this.
class PhysicsWorld : public EngineSystem {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  static constexpr float kDefaultGravity = -9.81f;

  PhysicsWorld();
  ~PhysicsWorld() override = default;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(double dt) override;
  // Asleep, or no bodies and no trigger change left to deliver.
  bool FixedStepIdle() const override { return asleep_ || (world_.GetBodyCount() == 0 && triggers_.Idle()); }

  Vector3 Gravity() const;
  // Only x and y are used; wakes every resting body so it feels the change.
  void SetGravity(const Vector3& gravity);

  // An asleep world is not stepped: bodies hold still and no trigger calls arrive.
  void Sleep() { asleep_ = true; }
  void Wake() { asleep_ = false; }
  bool IsAsleep() const { return asleep_; }

  // For joints, ray casts and queries the components do not wrap. Code that
  // keeps a joint between steps drops it when JointLosses() moves or the
  // world's joint count changes (a joint destroyed directly through World()
  // shows only in the count).
  b2World& World() { return world_; }
  const b2World& World() const { return world_; }
  // How many joints have died with a body they held, since the world was made.
  uint64_t JointLosses() const { return farewells_.joints; }
  size_t OverlappingTriggerPairs() const { return triggers_.OverlappingPairCount(); }

  // Told by Rigidbody and Collider whenever they make, destroy, switch on or
  // switch off a body: the lists a step walks are drawn up again before the next one.
  void RosterChanged() { rosterValid_ = false; }

 private:
  void RefreshRoster();  // draws the lists up again if they may be out of date
  void DrawUpRoster();
  void PushMovedTransforms();
  void PullMovedPoses();

  // Told by Box2D of the joints and fixtures a body's destruction takes with it.
  struct Farewells : b2DestructionListener {
    void SayGoodbye(b2Joint*) override { ++joints; }
    void SayGoodbye(b2Fixture*) override {}
    uint64_t joints = 0;
  };

  TriggerContacts triggers_;
  Farewells farewells_;
  b2World world_;
  bool asleep_ = false;
  // The enabled bodies the components own, in Box2D's body order (statics are
  // their Collider's, the rest a Rigidbody's), and the moving ones by depth in
  // the hierarchy, parents first. Kept from step to step; drawn up again after
  // a RosterChanged, a change of parent anywhere, or a body made through World().
  struct Owned {
    Collider* collider;    // a static body's
    Rigidbody* rigidbody;  // any other's
  };
  std::vector<Owned> pushOrder_;
  struct Pulled {
    int depth;
    Rigidbody* body;
    // The body on the transform's parent, pulled before this one: once pulled,
    // its stamp is the parent's pose, so the child's write need not walk up for it.
    const Rigidbody* parent;
  };
  std::vector<Pulled> pullOrder_;
  std::vector<Rigidbody*> pushOrderMoving_;  // pushOrder_ without the statics, in the same order
  bool rosterValid_ = false;
  // What the static colliders were last checked against (Transform::FollowedWrites).
  bool staticsSeen_ = false;
  uint64_t seenFollowedWrites_ = 0;
  uint64_t seenEpoch_ = 0;
  uint64_t rosterEpoch_ = 0;  // Transform::HierarchyEpoch() when drawn up
  int rosterBodyCount_ = 0;
};

}  // namespace stunt
