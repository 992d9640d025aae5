#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/physics/plane_pose.h"

namespace stunt {

class Collider;
class GameObject;
class NosHolder;
class PhysicsWorld;
class Rigidbody;
class TrackPlan;
class VehicleController;

// Drives the vehicle it sits on, for scripts and tests, the way a steady player
// would: throttle, brake and nitro (through the HUD's nitro operations, so the
// same guards apply) to the speed the level's TrackPlan asks for in each
// section, and leaning in the air to land on its wheels. It waits out the
// start countdown and a respawn freeze.
//
// `drive` heads for the finish line, `crash` crawls into the first crash zone.
// Once there it lets go: the vehicle's own controls take over again (a win
// sequence may hold the gas). Disabled until asked; the vehicle being shown or
// hidden (pause) carries it along.
class Autopilot : public Component {
 public:
  enum class Goal { None = 0, Finish = 1, Crash = 2 };

  // The autopilot of the vehicle the live gameplay controller drives; null when there is none.
  static Autopilot* Live();

  const ClassBindings* GetBindings() const override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

  void drive();
  void crash();
  void stop();

  Goal goal = Goal::None;
  bool reachedFinish = false;
  bool reachedCrash = false;
  int crashContacts = 0;      // crash zones touched since the last drive or crash
  float crawlSpeed = 7.0f;    // m/s, when heading for a crash zone
  float cruiseSpeed = 20.0f;  // m/s, where the plan says nothing

 private:
  void Begin(Goal newGoal);
  void LetGo();
  const TrackPlan* Plan(float* levelX) const;
  // `chassis` is car.Chassis(), found once a step.
  void HoldSpeed(VehicleController& car, const Rigidbody& chassis, float target, bool nitroAllowed);
  void Level(VehicleController& car, const Rigidbody& chassis, const TrackPlan* plan, float x) const;
  // The first live one of each on this object, kept while it lives (components
  // only join an object at the end, so the first stays first).
  VehicleController* Car() const;
  const NosHolder* Nos() const;

  mutable Ref<VehicleController> car_;
  mutable Ref<NosHolder> nos_;
  mutable Ref<TrackPlan> plan_;          // the current level's, when last looked up
  mutable Ref<GameObject> levelSeen_;    // the level whose x was last read
  mutable float levelX_ = 0.0f;          // its world x then
  mutable PoseWatch levelWatch_;         // taken with levelX_
  const PhysicsWorld* world_ = nullptr;  // the engine's, looked up once
};

}  // namespace stunt
