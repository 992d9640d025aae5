/*
 * Checks what colliders stop, what they let through, and how they react to bad shapes and late
 * material changes. The first three tests are tables: each case gets a fresh PhysicsScene, so no
 * body or contact carries over from the case before. Most outcomes are read from where a ball ends
 * up after enough steps to either settle or fall well past the obstacle. The last test keeps one
 * scene and changes a crate's material while it is in contact.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "physics_scene.h"
#include "platform/engine/log.h"
#include "platform/physics/chain_collider.h"

namespace stunt {
namespace {

using physics_test::BodyOf;
using physics_test::PhysicsScene;
using physics_test::Y;

TEST(ChainColliderTest, SolidOnTheLeftOfItsDirection) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    Vector3 scale;
    float startY;
    float gravityScale;  // -1 sends the ball up from below
    bool lands;
  };
  // The ball's x of 0.3 lies inside a segment both as written (-1 to 0.5) and mirrored (-0.5 to
  // 1), so it meets an edge and not a joint.
  const std::vector<Vector2> leftToRight{{-5.0f, 0.0f}, {-1.0f, 0.0f}, {0.5f, 0.0f}, {5.0f, 0.0f}};
  const std::vector<Vector2> rightToLeft(leftToRight.rbegin(), leftToRight.rend());
  // In the mirrored case the scale reverses the world direction of the points, yet the upper side
  // must stay solid.
  const Case cases[] = {
      {"left to right, dropped from above", leftToRight, {1, 1, 1}, 2.0f, 1.0f, true},
      {"left to right, rising from below", leftToRight, {1, 1, 1}, -2.0f, -1.0f, false},
      {"right to left, dropped from above", rightToLeft, {1, 1, 1}, 2.0f, 1.0f, false},
      {"right to left, rising from below", rightToLeft, {1, 1, 1}, -2.0f, -1.0f, true},
      {"left to right mirrored in x, dropped from above", leftToRight, {-1, 1, 1}, 2.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene scene;
    GameObject* track = scene.Place("track", {});
    track->transform().SetLocalScale(c.scale);
    track->AddComponent<ChainCollider>(c.points);
    GameObject* ball = scene.Ball("ball", {0.3f, c.startY, 0.0f}, 0.25f);
    BodyOf(ball).SetGravityScale(c.gravityScale);
    scene.Steps(150);
    // Folds both directions into one check: a ball that lands rests one radius from the line on
    // the side it came from, at 0.25 or -0.25.
    const float side = c.startY > 0 ? 1.0f : -1.0f;
    if (c.lands) {
      EXPECT_NEAR(Y(ball), side * 0.25f, 0.02f);
      EXPECT_NEAR(BodyOf(ball).Velocity().y, 0.0f, 0.01f);
      EXPECT_GE(BodyOf(ball).TouchingCount(), 1);
      EXPECT_TRUE(ball->GetComponent<CircleCollider>()->IsTouchingSolid());
    } else {
      EXPECT_LT(Y(ball) * side, -2.0f);  // went through to the other side
      EXPECT_EQ(BodyOf(ball).TouchingCount(), 0);
    }
  }
}

// Contact needs each shape's mask to include the other's category, unless both share a non-zero
// group, which then decides alone.
TEST(ColliderTest, FilterDecidesWhatTouches) {
  struct Case {
    const char* name;
    uint16_t category;
    uint16_t mask;
    int16_t group;
    bool lands;
  };
  // The ground's category is 0x0004. The second mask, 0xFFFB, lacks just that bit; the third case
  // has matching masks, but group -1 overrules them.
  const Case cases[] = {
      {"default", 0x0001, 0xFFFF, 0, true},
      {"mask without the ground", 0x0002, 0xFFFF & ~0x0004, 0, false},
      {"shared negative group", 0x0002, 0xFFFF, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene scene;
    GameObject* ground = scene.Block("ground", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f});
    ground->GetComponent<Collider>()->SetCollisionFilter(0x0004, 0xFFFF, c.group);
    GameObject* ball = scene.Ball("ball", {0.0f, 1.0f, 0.0f}, 0.25f);
    ball->GetComponent<Collider>()->SetCollisionFilter(c.category, c.mask, c.group);
    scene.Steps(60);
    // The ground's top is at y = 0, so a ball that lands stays near 0.25, while one that passes is
    // about 6 below after 1.2 s.
    EXPECT_EQ(Y(ball) > 0.0f, c.lands);
    EXPECT_EQ(ball->GetComponent<Collider>()->IsTouchingSolid(), c.lands);
  }
}

TEST(ColliderTest, UnusableShapesLogOneErrorAndBuildNothing) {
  struct Case {
    const char* name;
    std::function<Collider*(GameObject*)> add;
    // An error does not always mean no shape: the chain with a repeated point is reported but
    // still gets its fixture.
    bool builds;
  };
  const Case cases[] = {
      {"flat box",
       [](GameObject* o) {
         return o->AddComponent<BoxCollider>(Vector2{2.0f, 0.0f});
       },
       false},
      {"box squashed by scale",
       [](GameObject* o) {
         o->transform().SetLocalScale({1.0f, 0.0f, 1.0f});
         return o->AddComponent<BoxCollider>(Vector2{1.0f, 1.0f});
       },
       false},
      {"zero radius", [](GameObject* o) { return o->AddComponent<CircleCollider>(0.0f); }, false},
      {"one-point chain",
       [](GameObject* o) {
         return o->AddComponent<ChainCollider>(std::vector<Vector2>{{0, 0}});
       },
       false},
      {"two-point loop",
       [](GameObject* o) {
         return o->AddComponent<ChainCollider>(std::vector<Vector2>{{0, 0}, {1, 0}}, true);
       },
       false},
      {"chain with a repeated point",
       [](GameObject* o) {
         return o->AddComponent<ChainCollider>(std::vector<Vector2>{{0, 0}, {1, 0}, {1, 0}, {2, 0}});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene scene;
    // The capture has to exist before the collider is added, since the error is expected during
    // AddComponent.
    LogCapture log;
    GameObject* object = scene.Place("piece", {});
    Collider* collider = c.add(object);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("'piece'"));
    EXPECT_EQ(collider->Fixture() != nullptr, c.builds);
    // Nothing is expected of these steps but that the world still runs when a collider has no
    // fixture.
    scene.Steps(2);
  }
}

TEST(ColliderTest, MaterialChangesReachTheLiveShape) {
  PhysicsScene scene;
  scene.Block("ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f});
  GameObject* crate = scene.Place("crate", {0.0f, 0.5f, 0.0f});
  BoxCollider* box = crate->AddComponent<BoxCollider>(Vector2{1.0f, 1.0f});
  crate->AddComponent<Rigidbody>();
  scene.Steps(10);
  box->SetFriction(0.0f);  // already touching: the contact must take the new friction
  BodyOf(crate).SetVelocity({5.0f, 0.0f, 0.0f});
  // Half a second at speed 5 covers 2.5 units, so the crate is still on the ground and any
  // friction left would show as lost speed.
  scene.Steps(25);
  EXPECT_NEAR(BodyOf(crate).Velocity().x, 5.0f, 0.05f);
  box->SetDensity(3.0f);
  // The box has area 1, so density 3 gives mass 3, with no step needed in between.
  EXPECT_FLOAT_EQ(BodyOf(crate).Mass(), 3.0f);
}

}  // namespace
}  // namespace stunt
