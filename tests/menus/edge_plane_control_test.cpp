/*
 * Flies an EdgePlaneControl with simulated keys and checks the plane's movement, the angles of its
 * control surfaces and what it writes to the log. The fixture installs a host device for key input
 * and builds the plane from plain objects under one body. Tests press or release keys, run the
 * engine for a stretch of time and read local transforms back. Angles are compared with
 * tolerances, as the surfaces move step by step towards their targets.
 */
#include "menus/edge_plane_control.h"

#include <gtest/gtest.h>

#include "platform/device/host_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// Signed angle in -180..180 from a 0..360 reading.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// The plane as a scene lays it out: body with propellers, wings, rudder and smoke.
class EdgePlaneControlTest : public ::testing::Test {
 protected:
  EdgePlaneControlTest() {
    // The installed device is a member of this fixture, so the destructor takes it out again
    // before the member is destroyed and no pointer to it is left behind.
    Device::Install(&device);
    GameObject* body = engine.CreateObject("Edge540");
    control = body->AddComponent<EdgePlaneControl>();
    control->plane = body;
    // The parts are children of the body, so their local angles do not include the pitch or roll
    // of the plane itself.
    control->propOff = engine.CreateObject("PropStill", body);
    control->propOn = engine.CreateObject("PropSpinning", body);
    control->smoke = engine.CreateObject("Smoke", body);
    control->WingFR = engine.CreateObject("WingFR", body);
    control->WingFL = engine.CreateObject("WingFL", body);
    control->WingBR = engine.CreateObject("WingBR", body);
    control->WingBL = engine.CreateObject("WingBL", body);
    control->tail = engine.CreateObject("Tail", body);
  }
  ~EdgePlaneControlTest() override { Device::Install(nullptr); }

  // A wing tilted to -35 degrees reads back as 325, which Signed turns into -35 again.
  float WingAngle(const Ref<GameObject>& wing) const { return Signed(wing->transform().LocalEulerAngles().x); }

  // Members are destroyed in reverse order, so the device outlives the engine that may read keys
  // from it.
  HostDevice device;
  Engine engine;
  LogCapture log;
  EdgePlaneControl* control = nullptr;
};

TEST_F(EdgePlaneControlTest, WithNoKeysItFliesStraightAheadWithTheSurfacesAtRestAndWritesNothing) {
  engine.RunFor(2.0);
  const Vector3 position = control->plane->transform().LocalPosition();
  // 80 units in 2 s is a forward speed of 40 units a second.
  EXPECT_NEAR(position.z, 80.0f, 1.0f);
  EXPECT_NEAR(position.x, 0.0f, 1e-3f);
  EXPECT_NEAR(position.y, 0.0f, 1e-3f);
  EXPECT_TRUE(control->propOn->activeSelf());
  EXPECT_FALSE(control->propOff->activeSelf());
  EXPECT_GT(Quaternion::Angle(control->propOn->transform().LocalRotation(), Quaternion::Identity()), 1.0f);
  for (const Ref<GameObject>& surface : {control->WingFR, control->WingFL, control->WingBR, control->WingBL}) {
    EXPECT_NEAR(WingAngle(surface), 0.0f, 2.0f);
  }
  EXPECT_NEAR(Signed(control->tail->transform().LocalEulerAngles().y), 0.0f, 2.0f);
  EXPECT_TRUE(log.Lines().empty());
}

// The resting surfaces are not read again frame after frame, but one moved
// from outside (an animation, a script) is still brought back.
TEST_F(EdgePlaneControlTest, ASurfaceTurnedWhileThePlaneRestsIsBroughtBack) {
  // The first second lets the plane settle at rest, so the turn below comes after the surfaces
  // have stopped moving.
  engine.RunFor(1.0);
  control->WingBR->transform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
  control->WingBL->transform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
  engine.RunFor(1.0);
  EXPECT_NEAR(WingAngle(control->WingBR), 0.0f, 2.0f);
  EXPECT_NEAR(WingAngle(control->WingBL), 0.0f, 2.0f);
}

// A surface field pointed at another, turned object while the plane rests is
// brought back too, whether the old one lives on or was destroyed.
TEST_F(EdgePlaneControlTest, ASurfaceSwappedWhileThePlaneRestsIsBroughtBack) {
  // Both rounds use the same plane, so the second one replaces and destroys the wing that the
  // first one put in.
  for (const bool destroyOld : {false, true}) {
    SCOPED_TRACE(destroyOld ? "old wing destroyed" : "old wing kept");
    engine.RunFor(1.0);
    // The old wing is fetched before the field is overwritten, since the field is the way to reach
    // it for the later Destroy.
    GameObject* old = control->WingFR.Get();
    GameObject* swapped = engine.CreateObject("WingFR2", control->plane.Get());
    swapped->transform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    control->WingFR = swapped;
    if (destroyOld) engine.Destroy(old);
    engine.RunFor(1.0);
    EXPECT_NEAR(WingAngle(control->WingFR), 0.0f, 2.0f);
  }
}

TEST_F(EdgePlaneControlTest, AStoppedPropellerShowsTheStillOneAndThePlaneStays) {
  control->propRunning = false;
  engine.RunFor(1.0);
  EXPECT_TRUE(control->propOff->activeSelf());
  EXPECT_FALSE(control->propOn->activeSelf());
  // The comparison is exact because a plane with a stopped propeller must not move at all.
  EXPECT_EQ(control->plane->transform().LocalPosition(), Vector3::Zero());
}

TEST_F(EdgePlaneControlTest, HoldingUpPitchesThePlaneAndTiltsTheBackWingsToTheirStop) {
  device.PressKey(KeyCode::UpArrow);
  engine.RunFor(0.1);
  // 20 degrees in 0.1 s is 200 degrees a second. The pitch is read this early because beyond 90
  // degrees an Euler x reading no longer gives the plain angle.
  EXPECT_NEAR(Signed(control->plane->transform().LocalEulerAngles().x), 20.0f, 2.0f);
  engine.RunFor(0.9);
  EXPECT_NEAR(WingAngle(control->WingBR), -35.0f, 2.5f);
  // The tight tolerance shows that both back wings move as a pair, while the front ones stay at
  // rest.
  EXPECT_NEAR(WingAngle(control->WingBL), WingAngle(control->WingBR), 1e-3f);
  EXPECT_NEAR(WingAngle(control->WingFR), 0.0f, 2.0f);
  EXPECT_GE(log.CountLevel(LogLevel::Info), 55);  // the watched angle, each frame

  device.ReleaseKey(KeyCode::UpArrow);
  engine.RunFor(1.0);
  EXPECT_NEAR(WingAngle(control->WingBR), 0.0f, 2.0f);
}

TEST_F(EdgePlaneControlTest, RollingLeftTurnsTheFrontWingsOppositeWays) {
  device.PressKey(KeyCode::LeftArrow);
  engine.RunFor(0.1);
  EXPECT_NEAR(Signed(control->plane->transform().LocalEulerAngles().z), 20.0f, 2.0f);
  // The roll goes on, but the wings must hold at their stop of 35 degrees, one up and one down,
  // instead of turning further.
  engine.RunFor(0.9);
  EXPECT_NEAR(WingAngle(control->WingFR), -35.0f, 2.5f);
  EXPECT_NEAR(WingAngle(control->WingFL), 35.0f, 2.5f);
  EXPECT_NEAR(WingAngle(control->WingBR), 0.0f, 2.0f);
}

TEST_F(EdgePlaneControlTest, LettingGoOfDownWritesDownOnceNotEveryFrame) {
  engine.RunFor(1.0);
  EXPECT_EQ(log.Count("down"), 0);
  device.PressKey(KeyCode::DownArrow);
  engine.RunFor(0.5);
  EXPECT_GT(WingAngle(control->WingBR), 20.0f);
  device.ReleaseKey(KeyCode::DownArrow);
  engine.RunFor(1.0);
  // The total covers the half second of holding, the release and the second of rest after it, so a
  // line written in each of those frames would fail here.
  EXPECT_EQ(log.Count("down"), 1);
}

}  // namespace
}  // namespace stunt
