/*
 * Drives built levels with the autopilot and checks where the vehicle ends up. The rig's Play
 * starts a level, the countdown is skipped or waited out, and one goal is given, drive or crash.
 * The engine then runs until reachedFinish or reachedCrash is raised or the time limit passes. The
 * autopilot is fetched again after each Play.
 */
#include <gtest/gtest.h>

#include "game/autopilot.h"
#include "game/nos_holder.h"
#include "game/track_plan.h"
#include "gameplay_rig.h"

namespace stunt {
namespace {

using testing::GameplayRig;

class AutopilotTest : public ::testing::Test, public GameplayRig {
 protected:
  // Frames of 0.1 s: five physics steps each, as fast as the machine goes.
  static constexpr double kStep = 0.1;

  Autopilot& Pilot() const { return *Autopilot::Live(); }
  const TrackPlan& Plan() const { return *Manager().CurrentLevelObject()->GetComponent<TrackPlan>(); }
};

TEST_F(AutopilotTest, VehicleZeroFinishesEveryLevelOfBothModesWithoutTouchingACrashZone) {
  Log::SetConsoleEnabled(false);
  PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 0);
  for (const int mode : {0, 1}) {
    for (int level = 1; level <= GamePlayManager::kLastLevel; ++level) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " level " << level);
      Play(mode, level).skipCounterScene();
      ASSERT_EQ(Manager().carIndex, 0);
      Autopilot& pilot = Pilot();
      pilot.drive();
      // Either flag ends the run, so a crash is reported at once instead of after the 90 s limit;
      // the next check then tells a finish from a crash.
      const bool finished = engine.RunUntil([&] { return pilot.reachedFinish || pilot.reachedCrash; }, 90.0, kStep);
      EXPECT_TRUE(finished && pilot.reachedFinish);
      EXPECT_EQ(pilot.crashContacts, 0);
      EXPECT_GT(Body().transform().Position().x, Plan().finishX - 5.0f);
      // At the line it lets go, so a win sequence can hold the gas itself.
      EXPECT_FALSE(Car().externalInput);
      EXPECT_EQ(pilot.goal, Autopilot::Goal::None);
    }
  }
}

TEST_F(AutopilotTest, CrashHeadsIntoTheFirstCrashZone) {
  Log::SetConsoleEnabled(false);
  struct Case {
    int mode;
    int level;
  };
  for (const Case& c : {Case{0, 1}, Case{0, 30}, Case{1, 1}, Case{1, 50}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " level " << c.level);
    Play(c.mode, c.level).skipCounterScene();
    Autopilot& pilot = Pilot();
    pilot.crash();
    ASSERT_TRUE(engine.RunUntil([&] { return pilot.reachedCrash || pilot.reachedFinish; }, 60.0, kStep));
    EXPECT_TRUE(pilot.reachedCrash);
    EXPECT_FALSE(pilot.reachedFinish);
    EXPECT_LT(Body().transform().Position().x, Plan().sections.front().endX + 120.0f);
  }
}

TEST_F(AutopilotTest, ItWaitsForTheCountdownAndAHiddenVehicleWaitsWithIt) {
  Play(0, 5);
  Autopilot& pilot = Pilot();
  pilot.drive();
  engine.RunFor(5.0);
  EXPECT_NEAR(Body().transform().Position().x, 0.0f, 0.2f);
  // The countdown ends about 11.5 s after the start, so the 5 s already run plus up to 8 more
  // cover it.
  ASSERT_TRUE(engine.RunUntil([&] { return !Manager().CountdownRunning(); }, 8.0));
  engine.RunFor(2.0);
  const float moving = Body().transform().Position().x;
  EXPECT_GT(moving, 10.0f);

  Manager().Pause();
  engine.RunFor(5.0);
  // Pausing hides the vehicle, so its position must stay exactly the same, not just close,
  // although the autopilot still has its goal.
  EXPECT_FLOAT_EQ(Body().transform().Position().x, moving);
  Manager().Resume();
  ASSERT_TRUE(engine.RunUntil([&] { return pilot.reachedFinish; }, 60.0, kStep));

  // Stopped, the vehicle answers to the HUD again.
  pilot.drive();
  // Stopping straight after a new drive() shows that stop() itself hands the controls back,
  // without a finish being reached.
  pilot.stop();
  EXPECT_FALSE(pilot.enabled());
  EXPECT_FALSE(Car().externalInput);
  EXPECT_EQ(Autopilot::Live(), &pilot);
  // A script's "call Autopilot.drive" reaches the live vehicle's: the others stand inactive.
  EXPECT_EQ(engine.FindComponentByClass("Autopilot"), &pilot);
  EXPECT_EQ(pilot.GetBindings()->ClassName(), "Autopilot");
}

}  // namespace
}  // namespace stunt
