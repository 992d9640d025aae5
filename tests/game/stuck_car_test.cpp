#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/complete_fail.h"
#include "game/game_play_manager.h"
#include "gameplay_rig.h"
#include "platform/packages/vehicle_controller.h"

namespace stunt {
namespace {

using testing::GameplayRig;
using testing::Shown;

// Where the player can act again: the crash reaction (the revive offer, or the
// fail panel past it), the win, or the car resting on its wheels to drive on.
bool PlayerCanGoOn(GameplayRig& rig) {
  const GamePlayManager& m = rig.Manager();
  if (Shown(m.revive_panel) || GamePlayManager::isLevelFailed || GamePlayManager::isLevelComplete) return true;
  const float turned = std::abs(std::remainder(rig.Body().AngleDegrees(), 360.0f));
  return rig.Car().Speed() < CompleteFail::kStuckSpeed && turned < CompleteFail::kOverturnedDegrees &&
         rig.Car().AnyWheelGrounded();
}

// The player holds the throttle for a while from the start line and lets go,
// as on mode-0 level 4 where 3.4 s of it turns the car over onto its roof on
// the first landing slope. On every level and for each of a few holds the car
// ends where the player can go on: the revive offer comes for a car that lies
// stuck, never a car at rest on its roof with nothing on screen.
TEST(StuckCarTest, AfterAnyThrottleHoldTheCarEndsWhereThePlayerCanGoOnOnEveryLevel) {
  constexpr double kHolds[] = {2.8, 3.4, 4.5};
  for (int mode = 0; mode <= 1; ++mode) {
    for (int level = 1; level <= 50; ++level) {
      for (const double hold : kHolds) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level) + ", throttle for " +
                     std::to_string(hold) + " s");
        GameplayRig rig;
        rig.Ready(mode, level);
        rig.engine.RunFor(0.5);
        rig.device.PressKey(KeyCode::UpArrow);
        rig.engine.RunFor(hold);
        rig.device.ReleaseKey(KeyCode::UpArrow);
        // Until the car comes to rest (a car still driving on at the end is not stuck), then the stuck time.
        rig.engine.RunUntil([&] { return rig.Car().Speed() < CompleteFail::kStuckSpeed || PlayerCanGoOn(rig); }, 30.0);
        EXPECT_TRUE(rig.engine.RunUntil([&] { return PlayerCanGoOn(rig); }, CompleteFail::kStuckTime + 1.0))
            << "the car rests at speed " << rig.Car().Speed() << " km/h, turned "
            << std::remainder(rig.Body().AngleDegrees(), 360.0f) << " degrees, with no offer";
      }
    }
  }
}

// The stuck rule on a flat stretch of road: a car put down on its roof or its
// side gets the revive offer once it has rested there the stuck time, not
// before; a car the player stops on its wheels never does.
TEST(StuckCarTest, ACarRestingOnItsRoofOrSideGetsTheOfferAndOneStoppedOnItsWheelsDoesNot) {
  struct Case {
    const char* how;
    float degrees;
    bool offered;
  };
  constexpr Case kCases[] = {
      {"on its roof", 180.0f, true}, {"on its side", 90.0f, true}, {"on its wheels", 0.0f, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.how);
    GameplayRig rig;
    GamePlayManager& m = rig.Ready(0, 1);
    rig.engine.RunFor(1.0);
    rig.Body().SetRotation(c.degrees, true);
    rig.engine.RunFor(CompleteFail::kStuckTime * 0.5);
    EXPECT_FALSE(Shown(m.revive_panel)) << "the offer came before the stuck time";
    const bool offered = rig.engine.RunUntil([&] { return Shown(m.revive_panel); }, 10.0);
    EXPECT_EQ(offered, c.offered);
    if (c.offered) {
      EXPECT_TRUE(rig.log.ContainsSubstring("CompleteFail: the vehicle is stuck"));
    }
  }
}

}  // namespace
}  // namespace stunt
