/*
 * Drives the car by itself along a level, either to the finish or into a crash zone, by writing
 * the throttle, brake and steer inputs of the VehicleController on the same object. Starting a run
 * sets a goal, clears the results and takes over the input; each physics step then reads the track
 * plan at the car's place, holds a target speed and, in the air, leans the car. Touching the
 * volume that matches the goal ends the run and hands the controls back. The goal is the shared
 * switch: with none set, the physics step does nothing.
 */
#include "game/autopilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/game_play_manager.h"
#include "game/nos_holder.h"
#include "game/track_plan.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace stunt {
namespace {

constexpr const char* kFinishTag = "Finish";
constexpr const char* kCrashTag = "Crash";

// Speed keeping, per m/s of error.
constexpr float kThrottleBias = 0.3f;
constexpr float kThrottleGain = 0.35f;
constexpr float kBrakeDeadband = 2.0f;
constexpr float kBrakeGain = 0.3f;
constexpr float kNitroOnBelow = 2.5f;
constexpr float kNitroOffBelow = 0.5f;
// Leaning in the air, per degree and per degree per second.
constexpr float kLeanGain = 0.06f;
constexpr float kLeanDamping = 0.012f;

// Brings an angle difference into -180 to 180, so the car turns the short way round: 350 becomes
// -10.
float Wrapped(float degrees) { return std::remainder(degrees, 360.0f); }

}  // namespace

// Null when there is no manager, no current car, or no autopilot on that car.
Autopilot* Autopilot::Live() {
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  const VehicleController* car = manager ? manager->rccCar.Get() : nullptr;
  return car ? car->gameObject()->GetComponent<Autopilot>() : nullptr;
}

const ClassBindings* Autopilot::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("Autopilot")
                                            .Op("drive", &Autopilot::drive)
                                            .Op("crash", &Autopilot::crash)
                                            .Op("stop", &Autopilot::stop)
                                            .Field("goal", &Autopilot::goal)
                                            .Field("reachedFinish", &Autopilot::reachedFinish)
                                            .Field("reachedCrash", &Autopilot::reachedCrash)
                                            .Field("crashContacts", &Autopilot::crashContacts)
                                            .Field("crawlSpeed", &Autopilot::crawlSpeed)
                                            .Field("cruiseSpeed", &Autopilot::cruiseSpeed);
  return &bindings;
}

void Autopilot::drive() { Begin(Goal::Finish); }

void Autopilot::crash() { Begin(Goal::Crash); }

void Autopilot::stop() { LetGo(); }

// Clears the results of the previous run, which LetGo leaves in place so that they can still be
// read after a run ends.
void Autopilot::Begin(Goal newGoal) {
  goal = newGoal;
  reachedFinish = false;
  reachedCrash = false;
  crashContacts = 0;
  SetEnabled(true);
  if (VehicleController* car = gameObject()->GetComponent<VehicleController>()) car->externalInput = true;
}

void Autopilot::LetGo() {
  goal = Goal::None;
  if (VehicleController* car = gameObject()->GetComponent<VehicleController>()) {
    car->externalInput = false;
    // Zeroed so that the last driven values don't linger once the autopilot stops writing them.
    car->throttleInput = car->brakeInput = car->steerInput = 0.0f;
  }
  // Nitro is switched through the manager, not by the inputs above, so a burn still running has to
  // be ended separately.
  const NosHolder* nos = gameObject()->GetComponent<NosHolder>();
  if (nos && nos->IsNosRun) {
    if (GamePlayManager* manager = GamePlayManager::instance.Get()) manager->NosUp();
  }
  SetEnabled(false);
}

void Autopilot::OnTriggerEnter(Collider& other) {
  const GameObject* volume = other.gameObject();
  if (volume->CompareTag(kCrashTag)) {
    // Contacts are recorded whatever the goal, so a run to the finish can touch crash zones, count
    // them and drive on.
    ++crashContacts;
    reachedCrash = true;
    if (goal == Goal::Crash) LetGo();
    return;
  }
  if (volume->CompareTag(kFinishTag)) {
    reachedFinish = true;
    if (goal == Goal::Finish) LetGo();
  }
}

// Writes levelX only when there is a level; the result can still be null after that, if the level
// has no plan.
const TrackPlan* Autopilot::Plan(float* levelX) const {
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  GameObject* level = manager ? manager->CurrentLevelObject() : nullptr;
  if (!level) return nullptr;
  // The level's x from the last read while nothing has written to its transform or a parent since.
  const Transform& where = level->transform();
  if (levelSeen_.Get() != level || !levelWatch_.Unchanged(where)) {
    levelSeen_ = level;
    levelX_ = where.Position().x;
    levelWatch_ = PoseWatch::Take(where);
  }
  *levelX = levelX_;
  // The first plan on the level stays its first while it lives.
  const TrackPlan* kept = plan_.Get();
  if (kept && !kept->IsPendingDestroy() && kept->gameObject() == level) return kept;
  TrackPlan* found = level->GetComponent<TrackPlan>();
  plan_ = found;
  return found;
}

namespace {

// A failed lookup stores null, so the next call searches again and picks up a component added
// later.
template <class T>
T* KeptOrFirst(const GameObject& object, Ref<T>& kept) {
  T* live = kept.Get();
  if (live && !live->IsPendingDestroy()) return live;
  live = object.GetComponent<T>();
  kept = live;
  return live;
}

}  // namespace

VehicleController* Autopilot::Car() const { return KeptOrFirst(*gameObject(), car_); }

const NosHolder* Autopilot::Nos() const { return KeptOrFirst(*gameObject(), nos_); }

void Autopilot::FixedUpdate() {
  if (goal == Goal::None) return;
  // An asleep world moves nothing, so there is nothing to steer until it wakes.
  if (!world_) world_ = &engine().GetSystem<PhysicsWorld>();
  if (world_->IsAsleep()) return;
  VehicleController* car = Car();
  const Rigidbody* chassis = car ? car->Chassis() : nullptr;
  if (!chassis) return;
  car->externalInput = true;
  // Neutral inputs come before the early returns below, so a step that stops there leaves the car
  // without throttle, brake or steering.
  car->throttleInput = car->brakeInput = car->steerInput = 0.0f;
  const GamePlayManager* manager = GamePlayManager::instance.Get();
  // Standing still through the countdown and a respawn hold (a held brake would reverse).
  if (manager && manager->CountdownRunning()) return;
  if (chassis->IsKinematic()) return;
  float levelX = 0.0f;
  const TrackPlan* plan = Plan(&levelX);
  // The plan is asked in distances from the level's own x, so the level's offset is taken off the
  // world position.
  const float x = chassis->TransformPosition().x - levelX;
  const TrackSection* section = plan ? plan->SectionAt(x) : nullptr;
  if (goal == Goal::Crash) {
    HoldSpeed(*car, *chassis, crawlSpeed, false);
  } else {
    // Where no section covers the car, it keeps cruiseSpeed and goes without nitro.
    HoldSpeed(*car, *chassis, section ? section->targetSpeed : cruiseSpeed, section && section->nitro);
  }
  Level(*car, *chassis, plan, x);
}

void Autopilot::HoldSpeed(VehicleController& car, const Rigidbody& chassis, float target, bool nitroAllowed) {
  const float speed = chassis.Velocity().x;
  const float error = target - speed;
  // At the target the bias alone gives 0.3 throttle; 1 m/s short gives 0.65, and 2 m/s short or
  // more gives full throttle.
  car.throttleInput = std::clamp(kThrottleBias + kThrottleGain * error, 0.0f, 1.0f);
  // Braking waits until the car is over 2 m/s too fast, by which point throttle is already zero,
  // so the two never overlap. At 3 m/s too fast the brake is 0.3.
  car.brakeInput = error < -kBrakeDeadband ? std::clamp(-(error + kBrakeDeadband) * kBrakeGain, 0.0f, 1.0f) : 0.0f;
  const NosHolder* nos = Nos();
  GamePlayManager* manager = GamePlayManager::instance.Get();
  if (!nos || !manager) return;
  // The gap between the two thresholds stops nitro flickering: with a target of 20 it starts below
  // 17.5 and ends above 19.5.
  if (!nos->IsNosRun && nitroAllowed && error > kNitroOnBelow) manager->NosDown();
  if (nos->IsNosRun && (!nitroAllowed || error < kNitroOffBelow)) manager->NosUp();
}

void Autopilot::Level(VehicleController& car, const Rigidbody& chassis, const TrackPlan* plan, float x) const {
  // Steering stays at the zero set by FixedUpdate while any wheel touches the ground.
  if (car.AnyWheelGrounded()) return;
  // The flight path's forward speed is floored at 0.1, which keeps its angle within 90 degrees of
  // level even when the car drops straight down or moves backwards.
  const Vector3 velocity = chassis.Velocity();
  // Line up with the road about to be met: the one below, else (over a gap)
  // the start of the next piece; with no plan, with the flight path.
  float desired = std::atan2(velocity.y, std::max(velocity.x, 0.1f)) * (180.0f / std::numbers::pi_v<float>);
  float slope = 0.0f;
  if (plan && (plan->SurfaceAt(x, nullptr, &slope) || plan->NextSurfaceAfter(x, nullptr, nullptr, &slope))) {
    desired = slope;
  }
  const float error = Wrapped(desired - chassis.AngleDegrees());
  // A positive error asks for negative steer, and the spin term damps the turn. An error of 10
  // degrees at rest gives -0.6; already turning at 50 degrees per second towards the goal adds
  // 0.6, so the steer is zero.
  const float steer = -kLeanGain * error + kLeanDamping * chassis.AngularVelocity();
  car.steerInput = std::clamp(steer, -1.0f, 1.0f);
}

}  // namespace stunt
