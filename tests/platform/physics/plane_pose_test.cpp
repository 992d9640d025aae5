/*
 * Compares two ways of writing a body's world pose into a wheel's transform and demands identical
 * bits from both. Each case builds the same three-level hierarchy twice in one engine. One wheel
 * goes through ReadUnder and then WriteUnder, the other through WriteMovedUnder alone, both with
 * the same parent pose. The local values, the returned poses and a fresh read are then compared,
 * and for untilted wheels the local rotation is also checked against a direct formula.
 */
#include "platform/physics/plane_pose.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/quaternion.h"

namespace stunt {
namespace {

// A transform's values relative to its parent; scale defaults to one so that most cases can leave
// it out.
struct Local {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::One();
};

// A wheel under a chassis under a container, as the vehicles stand.
struct Chain {
  GameObject* root;
  GameObject* chassis;
  GameObject* wheel;
};

// Writes local values, so the result does not depend on the order in which parents and children
// are filled in.
void Put(Transform& t, const Local& local) {
  t.SetLocalPosition(local.position);
  t.SetLocalRotation(local.rotation);
  t.SetLocalScale(local.scale);
}

// The hierarchy is linked from the top down, since each object needs its parent at creation, and
// the poses are set afterwards. The wheel's local values are therefore kept exactly as the case
// gives them.
Chain MakeChain(Engine& engine, const Local& root, const Local& chassis, const Local& wheel) {
  Chain chain{engine.CreateObject("Vehicles"), nullptr, nullptr};
  chain.chassis = engine.CreateObject("Vehicle", chain.root);
  chain.wheel = engine.CreateObject("Wheel", chain.chassis);
  Put(chain.root->transform(), root);
  Put(chain.chassis->transform(), chassis);
  Put(chain.wheel->transform(), wheel);
  return chain;
}

// Bit for bit, so that a zero's sign counts too.
void ExpectSameBits(const Vector3& a, const Vector3& b, const std::string& what) {
  // Comparing as integers tells 0.0 from -0.0, which compare equal as floats, and accepts a NaN
  // that has the same bits on both sides.
  EXPECT_EQ(std::bit_cast<uint32_t>(a.x), std::bit_cast<uint32_t>(b.x)) << what << ".x " << a.x << " " << b.x;
  EXPECT_EQ(std::bit_cast<uint32_t>(a.y), std::bit_cast<uint32_t>(b.y)) << what << ".y " << a.y << " " << b.y;
  EXPECT_EQ(std::bit_cast<uint32_t>(a.z), std::bit_cast<uint32_t>(b.z)) << what << ".z " << a.z << " " << b.z;
}

// Sends x, y and z through the vector overload, so a failure names the component in the same way.
void ExpectSameBits(const Quaternion& a, const Quaternion& b, const std::string& what) {
  ExpectSameBits(Vector3{a.x, a.y, a.z}, Vector3{b.x, b.y, b.z}, what);
  EXPECT_EQ(std::bit_cast<uint32_t>(a.w), std::bit_cast<uint32_t>(b.w)) << what << ".w " << a.w << " " << b.w;
}

// A wheel written under its chassis' pose gives the same bits whether the
// pose before the write is read in full first or only as far as the write
// needs it: local values, the pose handed back (which is what a read after
// the write gives), and for a flat chain the body's angle as a turn about Z.
TEST(PlanePoseTest, AWriteUnderAParentGivesTheSameBitsWithOrWithoutAFullReadFirst) {
  struct Case {
    const char* name;
    Local root;
    Local chassis;
    Local wheel;
    // The body's pose in world space, with the angle in radians; it is not relative to the
    // chassis.
    b2Vec2 position;
    float angle;
  };
  const Quaternion tiltX = Quaternion::Euler(20.0f, 0.0f, 0.0f);
  const Quaternion tiltY = Quaternion::Euler(0.0f, -35.0f, 0.0f);
  const std::vector<Case> cases = {
      {"flat, as the game builds it",
       {},
       {{12.5f, 3.0f, 0.0f}, Quaternion::Euler(0, 0, 8.0f)},
       {{1.2f, -0.45f, 0.0f}, {}},
       {13.7f, 2.4f},
       -1.3f},
      {"negative zeros in the positions",
       {{-0.0f, 0.0f, -0.0f}, {}},
       {{-0.0f, 1.0f, -0.0f}, {}},
       {{0.0f, -0.0f, -0.0f}, {}},
       {-0.0f, 0.0f},
       0.0f},
      {"a depth and a scaled chassis",
       {{0.0f, 0.0f, -3.5f}, {}},
       {{4.0f, 1.0f, 2.0f}, Quaternion::Euler(0, 0, -30.0f), {1.0f, 2.0f, 0.5f}},
       {{-1.0f, -0.4f, 0.25f}, {}},
       {5.0f, 0.5f},
       2.9f},
      {"the chassis tilted about X", {}, {{2.0f, 1.0f, 0.0f}, tiltX}, {{1.0f, -0.5f, 0.0f}, {}}, {3.0f, 0.2f}, 0.7f},
      {"the wheel tilted about Y", {}, {{2.0f, 1.0f, 0.0f}, {}}, {{1.0f, -0.5f, 0.0f}, tiltY}, {3.0f, 0.5f}, -2.0f},
      {"the container moved and turned",
       {{100.0f, -7.0f, 1.0f}, Quaternion::Euler(0, 0, 90.0f)},
       {{3.0f, 1.0f, 0.0f}, Quaternion::Euler(0, 0, 15.0f)},
       {{1.1f, -0.4f, 0.0f}, {}},
       {95.0f, -3.0f},
       6.1f},
      {"the container tilted about X",
       {{1.0f, 2.0f, 3.0f}, tiltX},
       {{3.0f, 1.0f, 0.5f}, Quaternion::Euler(0, 0, 15.0f)},
       {{1.0f, -0.4f, 0.3f}, {}},
       {4.0f, 2.5f},
       1.1f},
      {"a container flat in depth (scale 0 in z)",
       {{0.0f, 0.0f, 0.0f}, {}, {1.0f, 1.0f, 0.0f}},
       {{3.0f, 1.0f, 0.5f}, {}},
       {{1.0f, -0.4f, 0.3f}, {}},
       {3.5f, 0.5f},
       0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    // Two separate copies, so neither write can see what the other left behind.
    const Chain full = MakeChain(engine, c.root, c.chassis, c.wheel);
    const Chain lean = MakeChain(engine, c.root, c.chassis, c.wheel);
    // One parent pose serves both wheels because the two chassis have equal local values under
    // equal roots.
    const PlanePose parent = PlanePose::Read(full.chassis->transform());
    Transform& fullWheel = full.wheel->transform();
    Transform& leanWheel = lean.wheel->transform();

    // Has to be read before the write below, which takes the wheel's earlier pose as an input.
    const PlanePose before = PlanePose::ReadUnder(fullWheel, parent);
    const PlanePose fullAfter = PlanePose::WriteUnder(fullWheel, parent, c.position, c.angle, before);
    const PlanePose leanAfter = PlanePose::WriteMovedUnder(leanWheel, parent, c.position, c.angle);

    ExpectSameBits(leanWheel.LocalPosition(), fullWheel.LocalPosition(), "local position");
    ExpectSameBits(leanWheel.LocalRotation(), fullWheel.LocalRotation(), "local rotation");
    ExpectSameBits(leanAfter.position, fullAfter.position, "position after");
    ExpectSameBits(leanAfter.rotation, fullAfter.rotation, "rotation after");
    // A new read through the whole hierarchy must agree with the pose the write handed back, so
    // callers can use that pose without reading again.
    const PlanePose read = PlanePose::Read(leanWheel);
    ExpectSameBits(leanAfter.position, read.position, "position as read");
    ExpectSameBits(leanAfter.rotation, read.rotation, "rotation as read");
    // No x or y part means the wheel was turned about Z alone. The tilted cases skip this check,
    // and a negative zero passes the comparison and counts as flat.
    if (before.rotation.x == 0.0f && before.rotation.y == 0.0f) {
      const Quaternion turn = Quaternion::AngleAxis(PlanePose::ToDegrees(c.angle), Vector3::Forward());
      // World rotation is parent times local, so the local part is the parent's inverse times the
      // wanted turn. With the container at 90 and the chassis at 15 degrees, 6.1 radians (about
      // 349.5 degrees) leaves a local turn of about 244.5.
      ExpectSameBits(leanWheel.LocalRotation(), parent.rotation.Inverse() * turn, "turn about Z");
    }
  }
}

}  // namespace
}  // namespace stunt
