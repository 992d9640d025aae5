/*
 * Exercises the exchange between transforms and Box2D bodies in both directions. Simulated motion
 * has to appear in the transforms after a step, and transforms changed by code, directly or
 * through a parent, have to reach the bodies. Other tests cover switching bodies off and on,
 * kinematic motion, the force modes, teleports and which Rigidbody a collider belongs to. Scenes
 * advance by steps of 0.02 s, so 25 steps are half a second, and expected values are worked out
 * from that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <box2d/b2_body.h>

#include "physics_scene.h"

namespace stunt {
namespace {

using physics_test::BodyOf;
using physics_test::PhysicsScene;
using physics_test::Y;

// The steps sum to a drop of 9.81 * 0.02 * 0.02 * 325 = 1.275, against 1.226 for the exact
// formula. The gap of 0.049 is half the tolerance of 0.098.
TEST(RigidbodyTest, FallingBallsTransformFollowsGravity) {
  PhysicsScene scene;
  GameObject* ball = scene.Ball("ball", {2.0f, 10.0f, 3.0f});
  scene.Steps(25);
  const float t = 0.5f;
  // Box2D's integrator lands within g·dt·t of the exact ½gt².
  EXPECT_NEAR(Y(ball), 10.0f - 0.5f * 9.81f * t * t, 9.81f * 0.02f * t);
  EXPECT_FLOAT_EQ(ball->transform().Position().x, 2.0f);
  EXPECT_FLOAT_EQ(ball->transform().Position().z, 3.0f);  // depth is not the simulation's
  EXPECT_NEAR(BodyOf(ball).Velocity().y, -9.81f * t, 1e-3f);
}

// Every case must leave the ball exactly where it was placed; a free ball would drop about 0.8 in
// these 20 steps.
TEST(RigidbodyTest, WaysToHoldABodyStill) {
  struct Case {
    const char* name;
    std::function<void(PhysicsScene&, Rigidbody&)> apply;
  };
  const Case cases[] = {
      {"world asleep", [](PhysicsScene& s, Rigidbody&) { s.world.Sleep(); }},
      {"no gravity",
       [](PhysicsScene& s, Rigidbody&) {
         s.world.SetGravity({0.0f, 0.0f, 0.0f});
       }},
      {"gravity scale 0", [](PhysicsScene&, Rigidbody& rb) { rb.SetGravityScale(0.0f); }},
      {"object inactive", [](PhysicsScene&, Rigidbody& rb) { rb.gameObject()->SetActive(false); }},
      {"parent inactive", [](PhysicsScene&, Rigidbody& rb) { rb.gameObject()->Parent()->SetActive(false); }},
      {"component disabled", [](PhysicsScene&, Rigidbody& rb) { rb.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene scene;
    GameObject* holder = scene.Place("holder", {});
    GameObject* ball = scene.Ball("ball", {0.0f, 5.0f, 0.0f});
    // The holder gives the parent case something to switch off. It stands at the origin, so the
    // ball's height is 5 both locally and in the world.
    ball->SetParent(holder);
    // Applied before the first step, so the ball has no speed yet that could carry it on.
    c.apply(scene, BodyOf(ball));
    scene.Steps(20);
    EXPECT_FLOAT_EQ(Y(ball), 5.0f);
  }
}

TEST(RigidbodyTest, ReactivatedBodyCarriesOnFromWhereItStopped) {
  PhysicsScene scene;
  GameObject* ball = scene.Ball("ball", {0.0f, 5.0f, 0.0f});
  scene.Steps(5);
  ball->SetActive(false);
  // Deactivation reaches the Box2D body at once, without waiting for a step.
  EXPECT_FALSE(BodyOf(ball).Body()->IsEnabled());
  scene.Steps(20);
  const float stopped = Y(ball);
  ball->SetActive(true);
  scene.Steps(5);
  EXPECT_TRUE(BodyOf(ball).Body()->IsEnabled());
  // The limit of 0.1 shows that the speed was kept. Five steps from rest drop only 0.059, while
  // the 0.98 gained before the pause adds another 0.098, about 0.157 in all.
  EXPECT_LT(Y(ball), stopped - 0.1f);
}

TEST(RigidbodyTest, TransformsMovedByCodeArePushedIntoBodies) {
  PhysicsScene scene;
  GameObject* platform = scene.Place("platform", {0.0f, 2.0f, 0.0f});
  platform->AddComponent<BoxCollider>(Vector2{3.0f, 0.5f});
  Rigidbody* kinematic = platform->AddComponent<Rigidbody>();
  kinematic->SetKinematic(true);
  GameObject* ball = scene.Ball("ball", {10.0f, 10.0f, 0.0f});
  GameObject* wall = scene.Block("wall", {-10.0f, 0.0f, 0.0f}, {1.0f, 4.0f});
  scene.Steps(25);
  EXPECT_FLOAT_EQ(Y(platform), 2.0f);  // kinematic: no fall

  // The three moves cover a kinematic body, a dynamic body and a static collider without a
  // Rigidbody; a single step has to carry each of them over.
  platform->transform().SetPosition({4.0f, 6.0f, 0.0f});
  platform->transform().SetEulerAngles({0.0f, 0.0f, 30.0f});
  ball->transform().SetPosition({-3.0f, 20.0f, 0.0f});
  wall->transform().SetPosition({-12.0f, 1.0f, 0.0f});
  scene.Steps(1);

  const b2Vec2 platformAt = kinematic->Body()->GetPosition();
  EXPECT_FLOAT_EQ(platformAt.x, 4.0f);
  EXPECT_FLOAT_EQ(platformAt.y, 6.0f);
  EXPECT_NEAR(kinematic->AngleDegrees(), 30.0f, 1e-3f);
  EXPECT_FLOAT_EQ(platform->transform().Position().y, 6.0f);
  EXPECT_FLOAT_EQ(ball->transform().Position().x, -3.0f);  // teleported, then simulated
  // Box2D updates velocity first and then moves the body with the new value, so the velocity read
  // after the step accounts for the whole move from 20.
  EXPECT_NEAR(Y(ball), 20.0f + BodyOf(ball).Velocity().y * 0.02f, 1e-4f);
  // The wall has no Rigidbody to ask, so its body is reached through the collider's fixture.
  const b2Vec2 wallAt = wall->GetComponent<BoxCollider>()->Fixture()->GetBody()->GetPosition();
  EXPECT_FLOAT_EQ(wallAt.x, -12.0f);
  EXPECT_FLOAT_EQ(wallAt.y, 1.0f);
}

TEST(RigidbodyTest, BodiesFollowMovesMadeThroughTheirParentsStepAfterStep) {
  // Each move reaches a static wall and a kinematic platform only through the
  // transforms above them; after every step their bodies stand where the transforms say.
  struct Case {
    const char* name;
    std::function<void(GameObject& holder, GameObject& rack, GameObject& elsewhere)> move;
  };
  const Case cases[] = {
      {"the grandparent's local position",
       [](GameObject& holder, GameObject&, GameObject&) {
         holder.transform().SetLocalPosition({3.0f, 1.0f, 0.0f});
       }},
      {"the grandparent moved by a translation",
       [](GameObject& holder, GameObject&, GameObject&) {
         holder.transform().Translate({-2.0f, 0.5f, 0.0f});
       }},
      {"the parent's turn",
       [](GameObject&, GameObject& rack, GameObject&) {
         rack.transform().SetLocalEulerAngles({0.0f, 0.0f, 20.0f});
       }},
      {"the parent put under another object",
       [](GameObject&, GameObject& rack, GameObject& elsewhere) { rack.SetParent(&elsewhere); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene scene;
    GameObject* holder = scene.Place("holder", {0.0f, 0.0f, 0.0f});
    GameObject* elsewhere = scene.Place("elsewhere", {-6.0f, 4.0f, 0.0f});
    GameObject* rack = scene.Place("rack", {1.0f, 0.0f, 0.0f}, holder);
    GameObject* wall = scene.Place("wall", {2.0f, 1.0f, 0.0f}, rack);
    wall->AddComponent<BoxCollider>(Vector2{1.0f, 3.0f});
    GameObject* platform = scene.Place("platform", {-2.0f, 1.0f, 0.0f}, rack);
    platform->AddComponent<BoxCollider>(Vector2{2.0f, 0.5f});
    platform->AddComponent<Rigidbody>()->SetKinematic(true);
    // Lets the bodies settle into place first, so the moves below have to be noticed as later
    // changes and not picked up at creation.
    scene.Steps(3);
    for (int round = 0; round < 3; ++round) {
      c.move(*holder, *rack, *elsewhere);
      // Adds a shift of 0, 0.25 and 0.5 over the rounds, so round 0 shows the case's own move
      // alone. Once the rack hangs under the other object, these shifts no longer reach the wall
      // and platform.
      holder->transform().Translate({0.25f * static_cast<float>(round), 0.0f, 0.0f});
      scene.Steps(2);
      for (GameObject* object : {wall, platform}) {
        const Collider& collider = *object->GetComponent<Collider>();
        const b2Vec2 at = collider.Fixture()->GetBody()->GetPosition();
        const Vector3 want = object->transform().Position();
        EXPECT_NEAR(at.x, want.x, 1e-4f) << object->name() << " round " << round;
        EXPECT_NEAR(at.y, want.y, 1e-4f) << object->name() << " round " << round;
        const float turn = PlanePose::ToDegrees(collider.Fixture()->GetBody()->GetAngle());
        // Body angles and Euler angles may differ by whole turns. A body at -20 and a transform at
        // 340 differ by -360, which the remainder folds to 0.
        EXPECT_NEAR(std::remainder(turn - object->transform().EulerAngles().z, 360.0f), 0.0f, 1e-2f)
            << object->name() << " round " << round;
      }
    }
  }
}

TEST(RigidbodyTest, BodiesMadeSwitchedOffOrDestroyedBetweenStepsAreSteppedOrLeftAlone) {
  PhysicsScene scene;
  scene.Block("floor", {0.0f, -1.0f, 0.0f}, {40.0f, 1.0f});
  GameObject* first = scene.Ball("first", {-4.0f, 5.0f, 0.0f});
  GameObject* paused = scene.Ball("paused", {0.0f, 5.0f, 0.0f});
  scene.Steps(5);
  // One body goes and another comes in the same frame: the body count is the same.
  scene.engine.Destroy(first);
  scene.engine.Frame(Clock::kFixedStep);
  GameObject* second = scene.Ball("second", {4.0f, 5.0f, 0.0f});
  paused->GetComponent<Rigidbody>()->SetEnabled(false);
  // Read after the component is disabled, so it holds the height reached in the six steps so far.
  const float pausedAt = Y(paused);
  scene.Steps(10);
  EXPECT_LT(Y(second), 5.0f - 0.1f);  // falling: it is stepped and pulled
  EXPECT_FLOAT_EQ(Y(paused), pausedAt);
  // A dynamic body put under another one still ends each step where its body is.
  GameObject* carried = scene.Ball("carried", {0.0f, 8.0f, 0.0f});
  scene.Steps(2);
  // The new parent is itself a falling body, so writing its transform also moves this child; the
  // child's own pose has to win in the end.
  carried->SetParent(second, true);
  scene.Steps(10);
  const b2Vec2 carriedAt = BodyOf(carried).Body()->GetPosition();
  EXPECT_NEAR(carried->transform().Position().x, carriedAt.x, 1e-4f);
  EXPECT_NEAR(carried->transform().Position().y, carriedAt.y, 1e-4f);
}

// Runs in three parts: the ball settles on the resting lift, the lift rises for one second, and
// then the lift is made dynamic and falls.
TEST(RigidbodyTest, KinematicDrivenByVelocityCarriesABallAndItsTransformFollows) {
  PhysicsScene scene;
  GameObject* lift = scene.Place("lift", {0.0f, 0.0f, 0.0f});
  lift->AddComponent<BoxCollider>(Vector2{4.0f, 0.5f});
  Rigidbody* rb = lift->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  GameObject* ball = scene.Ball("ball", {0.0f, 1.0f, 0.0f}, 0.25f);
  scene.Steps(50);
  rb->SetVelocity({0.0f, 1.0f, 0.0f});
  scene.Steps(50);
  // 50 steps of 0.02 s at speed 1 raise the lift by 1. The movement comes from the body, and the
  // transform has to follow it.
  EXPECT_NEAR(Y(lift), 1.0f, 1e-4f);
  // The two terms are half the lift's thickness and the ball's radius.
  EXPECT_NEAR(Y(ball), Y(lift) + 0.25f + 0.25f, 0.03f);  // carried up, resting on top
  rb->SetKinematic(false);
  EXPECT_FLOAT_EQ(rb->Velocity().y, 1.0f);  // a body made dynamic carries on, then falls
  scene.Steps(50);
  // Gravity outweighs the kept upward speed: 1 + 1 - 5 puts the lift near -3 after a second.
  EXPECT_LT(Y(lift), 0.5f);
}

TEST(RigidbodyTest, ForceModesScaleWithMassAsDocumented) {
  struct Case {
    ForceMode mode;
    std::function<float(float mass)> expectedDv;
  };
  const float dt = 0.02f;
  // Gives the expected change in speed for a push of 10 over one step. Mass 4 gets 0.05 from
  // Force, 0.2 from Acceleration, 2.5 from Impulse and 10 from VelocityChange.
  const Case cases[] = {
      {ForceMode::Force, [dt](float m) { return 10.0f / m * dt; }},
      {ForceMode::Acceleration, [dt](float) { return 10.0f * dt; }},
      {ForceMode::Impulse, [](float m) { return 10.0f / m; }},
      {ForceMode::VelocityChange, [](float) { return 10.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsScene scene;
    scene.world.SetGravity({0.0f, 0.0f, 0.0f});
    GameObject* light = scene.Place("light", {0.0f, 0.0f, 0.0f});
    light->AddComponent<BoxCollider>(Vector2{1.0f, 1.0f});
    light->AddComponent<Rigidbody>();
    // The objects stand 5 apart because those already pushed keep drifting while the next is
    // tested. At speed 10 that is at most 0.6 over three steps, too little to touch a neighbour.
    GameObject* dense = scene.Place("dense", {5.0f, 0.0f, 0.0f});
    dense->AddComponent<BoxCollider>(Vector2{1.0f, 1.0f})->SetDensity(4.0f);
    dense->AddComponent<Rigidbody>();
    GameObject* heavy = scene.Place("heavy", {10.0f, 0.0f, 0.0f});
    heavy->AddComponent<Rigidbody>()->SetMass(4.0f);
    heavy->AddComponent<BoxCollider>(Vector2{1.0f, 1.0f});  // a shape added later keeps the set mass
    for (GameObject* object : {light, dense, heavy}) {
      SCOPED_TRACE(object->name());
      Rigidbody& rb = BodyOf(object);
      // Mass 4 comes about in two ways: density 4 on an area of 1, and a mass set directly that
      // the later shape must not replace.
      EXPECT_FLOAT_EQ(rb.Mass(), object == light ? 1.0f : 4.0f);
      rb.AddForce({10.0f, 0.0f, 0.0f}, c.mode);
      scene.Steps(1);
      EXPECT_NEAR(rb.Velocity().x, c.expectedDv(rb.Mass()), 1e-4f);
    }
  }
}

TEST(RigidbodyTest, RelativeForcePushesAlongForwardAfterATurn) {
  PhysicsScene scene;
  scene.world.SetGravity({0.0f, 0.0f, 0.0f});
  GameObject* car = scene.Place("car", {0.0f, 0.0f, 0.0f});
  car->AddComponent<BoxCollider>(Vector2{2.0f, 0.5f});
  Rigidbody& rb = *car->AddComponent<Rigidbody>();
  scene.Steps(1);
  car->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});  // turned by code, no step since
  // Forward is local x. It has to reflect the new turn already, although the body has not been
  // through a step since.
  EXPECT_NEAR(rb.Forward().x, 0.0f, 1e-6f);
  EXPECT_NEAR(rb.Forward().y, 1.0f, 1e-6f);
  rb.AddRelativeForce({2.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
  // VelocityChange acts at once, so the speed can be read without a step.
  EXPECT_NEAR(rb.Velocity().x, 0.0f, 1e-5f);
  EXPECT_NEAR(rb.Velocity().y, 2.0f, 1e-5f);
  rb.AddRelativeForce({0.0f, 1.0f, 0.0f}, ForceMode::VelocityChange);  // local up is world -x now
  EXPECT_NEAR(rb.Velocity().x, -1.0f, 1e-5f);
}

// Teleports write transform and body together, which is why both are checked before any further
// step.
TEST(RigidbodyTest, TeleportsMoveTransformAndBodyAndCanStopIt) {
  PhysicsScene scene;
  GameObject* ball = scene.Ball("ball", {0.0f, 10.0f, 0.0f});
  Rigidbody& rb = BodyOf(ball);
  rb.SetAngularVelocity(90.0f);
  scene.Steps(10);
  rb.MovePosition({3.0f, 8.0f, 0.0f});
  EXPECT_FLOAT_EQ(ball->transform().Position().x, 3.0f);
  EXPECT_FLOAT_EQ(rb.Body()->GetPosition().y, 8.0f);
  // Ten steps of falling give about -1.96, and moving the body must not reset that.
  EXPECT_LT(rb.Velocity().y, -1.0f);  // kept
  // The second argument asks for the body to be stopped, which clears both linear and angular
  // speed.
  rb.SetPosition({0.0f, 5.0f, 0.0f}, true);
  EXPECT_FLOAT_EQ(rb.Velocity().y, 0.0f);
  EXPECT_FLOAT_EQ(rb.AngularVelocity(), 0.0f);
  rb.SetRotation(450.0f);
  EXPECT_NEAR(rb.AngleDegrees(), 450.0f, 1e-3f);  // the turn count survives
  // 450 is one full turn plus 90. The body keeps the total, while the transform shows only the
  // remaining 90.
  EXPECT_NEAR(ball->transform().EulerAngles().z, 90.0f, 1e-3f);
  scene.Steps(1);
  // The step must not feed the transform's 90 back into the body. The spin was cleared above, so
  // the angle should not change at all.
  EXPECT_NEAR(rb.AngleDegrees(), 450.0f, 1e-3f);
}

TEST(RigidbodyTest, CollidersJoinTheNearestRigidbody) {
  PhysicsScene scene;
  GameObject* car = scene.Place("car", {0.0f, 5.0f, 0.0f});
  GameObject* bumper = scene.Place("bumper", {}, car);
  bumper->transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
  BoxCollider* bumperBox = bumper->AddComponent<BoxCollider>(Vector2{1.0f, 1.0f});
  EXPECT_EQ(bumperBox->AttachedRigidbody(), nullptr);  // static until a Rigidbody arrives
  Rigidbody* rb = car->AddComponent<Rigidbody>();
  // Adding a Rigidbody to the parent moves a collider that already exists below it onto the new
  // body.
  EXPECT_EQ(bumperBox->AttachedRigidbody(), rb);
  GameObject* wheel = scene.Ball("wheel", {}, 0.25f);
  wheel->SetParent(car);
  wheel->transform().SetLocalPosition({-1.0f, -0.5f, 0.0f});
  // The wheel has a Rigidbody of its own, which is nearer than the car's.
  EXPECT_EQ(wheel->GetComponent<CircleCollider>()->AttachedRigidbody(), &BodyOf(wheel));

  // Only the 1 by 1 bumper counts towards the car; the wheel's shape belongs to the wheel.
  EXPECT_FLOAT_EQ(rb->Mass(), 1.0f);
  b2AABB box = bumperBox->Fixture()->GetAABB(0);
  // The shape keeps its offset within the car's body: (0, 5) plus the local (2, 0) gives a centre
  // of (2, 5).
  EXPECT_NEAR(box.GetCenter().x, 2.0f, 1e-4f);
  EXPECT_NEAR(box.GetCenter().y, 5.0f, 1e-4f);
  scene.Steps(25);
  EXPECT_NEAR(bumper->transform().Position().y, Y(car), 1e-5f);
  // The wheel is written after its parent, so the parent's write does not drag it off its body.
  EXPECT_NEAR(Y(wheel), BodyOf(wheel).Body()->GetPosition().y, 1e-5f);
  EXPECT_LT(Y(car), 4.0f);

  scene.engine.Destroy(rb);
  scene.Steps(1);
  // With the Rigidbody gone, the bumper falls back to a static body instead of losing its shape.
  EXPECT_EQ(bumperBox->AttachedRigidbody(), nullptr);
  ASSERT_NE(bumperBox->Fixture(), nullptr);
  EXPECT_EQ(bumperBox->Fixture()->GetBody()->GetType(), b2_staticBody);
  const float stopped = Y(car);
  scene.Steps(10);
  EXPECT_FLOAT_EQ(Y(car), stopped);
}

}  // namespace
}  // namespace stunt
