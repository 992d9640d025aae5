#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_wheel_joint.h>

#include "game/autopilot.h"
#include "gameplay_rig.h"
#include "platform/engine/quaternion.h"
#include "platform/packages/follow_camera.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/plane_pose.h"
#include "platform/physics/rigidbody.h"

namespace stunt {
namespace {

using testing::GameplayRig;

constexpr float kTolerance = 1e-3f;

float AngleGap(float a, float b) { return std::fabs(std::remainder(a - b, 2.0f * std::numbers::pi_v<float>)); }

// Each simulated part of the vehicle shows its body's pose: the position
// and the angle the last step left it in.
void ExpectTransformsOnTheirBodies(const VehicleController& car, const std::string& when) {
  for (const Rigidbody* rigidbody : {car.Chassis(), car.frontWheel.Get(), car.rearWheel.Get()}) {
    ASSERT_NE(rigidbody, nullptr);
    const b2Body* body = rigidbody->Body();
    if (!body || !body->IsEnabled()) continue;
    SCOPED_TRACE(when + ", " + rigidbody->gameObject()->name());
    const PlanePose pose = PlanePose::Read(rigidbody->transform());
    EXPECT_NEAR(pose.position.x, body->GetPosition().x, kTolerance);
    EXPECT_NEAR(pose.position.y, body->GetPosition().y, kTolerance);
    EXPECT_LT(AngleGap(pose.AngleRadians(), body->GetAngle()), kTolerance);
  }
}

// What the vehicle's code reads from a part between steps: its position as the
// transform gives it now (bit for bit, whatever moved it since the last step)
// and whether it touches the ground.
void ExpectPartReadingsCurrent(const VehicleController& car, const std::string& when) {
  for (const Rigidbody* rigidbody : {car.Chassis(), car.frontWheel.Get(), car.rearWheel.Get()}) {
    ASSERT_NE(rigidbody, nullptr);
    SCOPED_TRACE(when + ", " + rigidbody->gameObject()->name());
    const Vector3 read = rigidbody->TransformPosition();
    const Vector3 truth = rigidbody->transform().Position();
    EXPECT_EQ(read.x, truth.x);
    EXPECT_EQ(read.y, truth.y);
    EXPECT_EQ(read.z, truth.z);
    EXPECT_EQ(rigidbody->Touching(), rigidbody->TouchingCount() > 0);
  }
}

// Each wheel hangs on a live joint to the chassis, and that joint is the one
// the controller drives: while the throttle is down its motor spins the wheel
// forward (Box2D's clockwise), whatever parts code swapped since. `throttle`
// is the input the controller read in the step just taken.
void ExpectWheelsDrivenThroughLiveJoints(const VehicleController& car, float throttle, const std::string& when) {
  const Rigidbody* chassis = car.Chassis();
  ASSERT_NE(chassis, nullptr);
  for (const Rigidbody* wheel : {car.frontWheel.Get(), car.rearWheel.Get()}) {
    ASSERT_NE(wheel, nullptr);
    if (!wheel->Body() || !chassis->Body()) continue;
    SCOPED_TRACE(when + ", " + wheel->gameObject()->name());
    const b2WheelJoint* joint = nullptr;
    for (const b2JointEdge* edge = wheel->Body()->GetJointList(); edge; edge = edge->next) {
      if (edge->other == chassis->Body() && edge->joint->GetType() == e_wheelJoint) {
        joint = static_cast<const b2WheelJoint*>(edge->joint);
      }
    }
    ASSERT_NE(joint, nullptr);
    if (throttle > 0.0f) {
      EXPECT_LT(joint->GetMotorSpeed(), 0.0f);
    }
  }
}

// While the autopilot drives the shipped level, code moves, turns, re-parents
// and switches off parts of the vehicle between steps. After every step each
// part's transform stands where its body is: none keeps a pose taken before
// the change (a wheel's write leans on its chassis' pose just pulled).
TEST(DrivingPosesTest, EveryPartFollowsItsBodyWhateverCodeDidBetweenSteps) {
  Log::SetConsoleEnabled(false);
  struct Case {
    const char* name;
    std::function<void(GameplayRig&, GameObject& car)> change;
  };
  const auto chassis = [](GameObject& car) { return car.GetComponent<Rigidbody>(); };
  const std::vector<Case> cases = {
      {"the vehicle is moved up by its transform",
       [](GameplayRig&, GameObject& car) {
         car.transform().SetPosition(car.transform().Position() + Vector3{0.0f, 2.0f, 0.0f});
       }},
      {"the vehicle is turned by its transform",
       [](GameplayRig&, GameObject& car) {
         car.transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, 20.0f) * car.transform().Rotation());
       }},
      {"the vehicles' container (no body of its own) moves",
       [](GameplayRig&, GameObject& car) {
         Transform& container = *car.transform().Parent();
         container.SetPosition(container.Position() + Vector3{1.5f, 0.5f, 0.0f});
       }},
      {"the chassis body is switched off",
       [chassis](GameplayRig&, GameObject& car) { chassis(car)->SetEnabled(false); }},
      {"the chassis body is switched off and on again",
       [chassis](GameplayRig& rig, GameObject& car) {
         chassis(car)->SetEnabled(false);
         rig.engine.RunFrames(20, Clock::kFixedStep);
         chassis(car)->SetEnabled(true);
       }},
      {"a wheel is moved out from under the chassis",
       [](GameplayRig&, GameObject& car) {
         Transform* wheel = car.transform().Find("FrontWheel");
         wheel->SetParent(car.transform().Parent(), true);
       }},
      {"the vehicle is hidden and shown again",
       [](GameplayRig& rig, GameObject& car) {
         car.SetActive(false);
         rig.engine.RunFrames(5, Clock::kFixedStep);
         car.SetActive(true);
       }},
      {"a wheel's scale changes",
       [](GameplayRig&, GameObject& car) {
         car.transform().Find("RearWheel")->SetLocalScale({1.0f, 1.0f, 2.0f});
       }},
      {"a wheel's tyre is swapped for a larger one",
       [](GameplayRig& rig, GameObject& car) {
         GameObject* wheel = car.transform().Find("FrontWheel")->gameObject();
         rig.engine.Destroy(wheel->GetComponent<CircleCollider>());
         wheel->AddComponent<CircleCollider>(0.6f);
       }},
      {"a wheel's tyre grows",
       [](GameplayRig&, GameObject& car) {
         car.transform().Find("RearWheel")->gameObject()->GetComponent<CircleCollider>()->SetRadius(0.55f);
       }},
      {"a wheel's body is destroyed and made again",
       [](GameplayRig& rig, GameObject& car) {
         GameObject* wheel = car.transform().Find("RearWheel")->gameObject();
         const float mass = wheel->GetComponent<Rigidbody>()->Mass();
         rig.engine.Destroy(wheel->GetComponent<Rigidbody>());
         rig.engine.RunFrames(1, Clock::kFixedStep);
         auto* body = wheel->AddComponent<Rigidbody>();
         body->SetMass(mass);
         car.GetComponent<VehicleController>()->rearWheel = body;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameplayRig rig;
    rig.Ready(0, 1);
    Autopilot::Live()->drive();
    rig.engine.RunFor(2.0, Clock::kFixedStep);
    GameObject& car = *rig.Car().gameObject();
    ExpectTransformsOnTheirBodies(rig.Car(), "before");
    c.change(rig, car);
    ExpectPartReadingsCurrent(rig.Car(), "just after the change");
    // One fixed step a frame, so every step is checked.
    for (int frame = 0; frame < 90; ++frame) {
      const float throttle = rig.Car().throttleInput;
      rig.engine.Frame(Clock::kFixedStep);
      ExpectTransformsOnTheirBodies(rig.Car(), "frame " + std::to_string(frame));
      ExpectPartReadingsCurrent(rig.Car(), "frame " + std::to_string(frame));
      ExpectWheelsDrivenThroughLiveJoints(rig.Car(), throttle, "frame " + std::to_string(frame));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The level's static pieces (road, savepoints, finish) stand on bodies of
// their own that follow their transforms. Steps in which none of those
// transforms nor a parent of theirs was written check none of them; each way
// code can move one shows at the next step.
TEST(DrivingPosesTest, StaticPiecesFollowWhenCodeMovesThemOrAParent) {
  Log::SetConsoleEnabled(false);
  struct Case {
    const char* name;
    std::function<void(GameObject& level, Collider& piece, GameplayRig& rig)> change;
  };
  const std::vector<Case> cases = {
      {"the piece itself moves",
       [](GameObject&, Collider& piece, GameplayRig&) {
         piece.transform().SetPosition(piece.transform().Position() + Vector3{0.0f, -3.0f, 0.0f});
       }},
      {"the piece turns",
       [](GameObject&, Collider& piece, GameplayRig&) {
         piece.transform().SetLocalEulerAngles({0.0f, 0.0f, 15.0f});
       }},
      {"the level holding every piece moves",
       [](GameObject& level, Collider&, GameplayRig&) {
         level.transform().Translate({0.0f, -2.0f, 0.0f});
       }},
      {"the piece moves under another parent, which then moves",
       [](GameObject&, Collider& piece, GameplayRig& rig) {
         GameObject* holder = rig.engine.CreateObject("Holder");
         piece.transform().SetParent(&holder->transform(), true);
         rig.engine.Frame(Clock::kFixedStep);
         holder->transform().SetPosition({0.0f, -4.0f, 0.0f});
       }},
      {"the piece is moved from a fixed update, between the steps of one frame",
       [](GameObject&, Collider& piece, GameplayRig& rig) {
         struct Mover : Component {
           Collider* piece = nullptr;
           int steps = 0;
           void FixedUpdate() override {
             if (++steps == 2) piece->transform().Translate({0.0f, -1.0f, 0.0f});
           }
         };
         rig.engine.CreateObject("Mover")->AddComponent<Mover>()->piece = &piece;
         rig.engine.Frame(Clock::kFixedStep);  // the mover starts
         rig.engine.Frame(3 * Clock::kFixedStep);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameplayRig rig;
    rig.Ready(0, 1);
    Autopilot::Live()->drive();
    rig.engine.RunFor(1.0, Clock::kFixedStep);
    GameObject& level = *rig.Manager().CurrentLevelObject();
    std::vector<Collider*> found;
    level.GetComponentsInChildren(found);
    std::vector<Collider*> pieces;
    for (Collider* collider : found) {
      if (collider->Fixture() && !collider->AttachedRigidbody()) pieces.push_back(collider);
    }
    ASSERT_GE(pieces.size(), 2u);
    c.change(level, *pieces.front(), rig);
    for (int frame = 0; frame < 3; ++frame) {
      rig.engine.Frame(Clock::kFixedStep);
      for (const Collider* piece : pieces) {
        SCOPED_TRACE("frame " + std::to_string(frame) + ", " + piece->gameObject()->name());
        const b2Body* body = piece->Fixture()->GetBody();
        const PlanePose pose = PlanePose::Read(piece->transform());
        EXPECT_NEAR(body->GetPosition().x, pose.position.x, kTolerance);
        EXPECT_NEAR(body->GetPosition().y, pose.position.y, kTolerance);
        EXPECT_LT(AngleGap(body->GetAngle(), pose.AngleRadians()), kTolerance);
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The camera rig's kinematic body follows its transform: moved, turned, and
// turned back to a rotation it had before, the body takes each new pose at
// the next step (a moved but unturned transform reuses the angle it gave last).
TEST(DrivingPosesTest, TheCameraRigsBodyTakesEachPoseCodeGivesItsTransform) {
  Log::SetConsoleEnabled(false);
  GameplayRig rig;
  rig.Ready(0, 1);
  rig.engine.RunFor(1.0, Clock::kFixedStep);
  GameObject& cameraRig = *rig.Manager()._camera;
  ASSERT_TRUE(cameraRig.activeInHierarchy());
  cameraRig.GetComponent<FollowCamera>()->SetEnabled(false);
  const Rigidbody& rigBody = *cameraRig.GetComponent<Rigidbody>();
  ASSERT_TRUE(rigBody.IsKinematic());
  struct Pose {
    Vector3 position;
    float degrees;
  };
  const Vector3 start = cameraRig.transform().Position();
  for (const Pose& pose :
       {Pose{start + Vector3{3.0f, 0.0f, 0.0f}, 0.0f}, Pose{start + Vector3{4.0f, 1.0f, 0.0f}, 30.0f},
        Pose{start + Vector3{5.0f, 1.0f, 0.0f}, 30.0f}, Pose{start + Vector3{6.0f, 1.0f, 0.0f}, 60.0f},
        Pose{start + Vector3{7.0f, 1.0f, 0.0f}, 30.0f}, Pose{start + Vector3{8.0f, 2.0f, 0.0f}, 390.0f},
        Pose{start + Vector3{9.0f, 2.0f, 0.0f}, -10.0f}}) {
    SCOPED_TRACE("to x " + std::to_string(pose.position.x) + " at " + std::to_string(pose.degrees) + " degrees");
    cameraRig.transform().SetPosition(pose.position);
    cameraRig.transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, pose.degrees));
    rig.engine.Frame(Clock::kFixedStep);
    const b2Body& body = *rigBody.Body();
    EXPECT_NEAR(body.GetPosition().x, pose.position.x, kTolerance);
    EXPECT_NEAR(body.GetPosition().y, pose.position.y, kTolerance);
    EXPECT_LT(AngleGap(body.GetAngle(), PlanePose::ToRadians(pose.degrees)), kTolerance);
  }
}

}  // namespace
}  // namespace stunt
