/*
 * Checks the rules that move level progress and the ad counter, all through values kept in
 * PrefStore. Each test writes the stored state, calls one rule and reads the store back, so the
 * keys themselves are part of what is checked. Progress is held per mode under its own key and
 * stops at 48.
 */
#include <gtest/gtest.h>

#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "progress/pref_keys.h"
#include "progress/progress_rules.h"

namespace stunt {
namespace {

// One row of stored state plus the outcome: completed is the progress before the call, level the
// one just played, expected the progress after it.
struct UnlockCase {
  int mode;
  int completed;
  int level;
  int dummyLevel;
  bool isWin;
  int expected;
};

class ProgressUnlockTest : public ::testing::TestWithParam<UnlockCase> {
 protected:
  Engine engine;
};

TEST_P(ProgressUnlockTest, RaisesOnlyForTheNextLevelBelowTheCap) {
  const UnlockCase& c = GetParam();
  PrefStore::SetInt(PrefKeys::Mode, c.mode);
  PrefStore::SetInt(ProgressRules::ProgressKey(c.mode), c.completed);
  PrefStore::SetInt(PrefKeys::SelectedLevelNumber, c.level);
  PrefStore::SetInt(PrefKeys::DummyLevel, c.dummyLevel);
  // Progress moves when the played level is the one right after it: completed 4 and level 5 give
  // 5, while completed 10 and level 5 stay at 10. A win on a trial level leaves it alone.
  ProgressRules::UnlockAfterLevel(c.mode, c.isWin);
  EXPECT_EQ(ProgressRules::Progress(c.mode), c.expected);
  EXPECT_EQ(ProgressRules::Progress(1 - c.mode), 0);  // the other mode is untouched
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressUnlockTest,
                         ::testing::Values(UnlockCase{0, 0, 1, 0, true, 1},    // first level
                                           UnlockCase{1, 4, 5, 0, true, 5},    // mode 1 key
                                           UnlockCase{0, 10, 5, 0, true, 10},  // older level
                                           UnlockCase{0, 4, 5, 1, true, 4},    // opened by video
                                           UnlockCase{0, 4, 5, 1, false, 5},   // skip ignores the trial flag
                                           UnlockCase{0, 47, 48, 0, true, 48},
                                           UnlockCase{0, 48, 49, 0, true, 48}),  // level 49 stays the last
                         [](const ::testing::TestParamInfo<UnlockCase>& param) {
                           // gtest needs unique names made of letters, digits and underscores, so
                           // a new row must differ in one of these fields.
                           const UnlockCase& c = param.param;
                           return "mode" + std::to_string(c.mode) + "_progress" + std::to_string(c.completed) +
                                  "_level" + std::to_string(c.level) + (c.dummyLevel ? "_trial" : "") +
                                  (c.isWin ? "_win" : "_skip");
                         });

TEST(ProgressRulesTest, GrantedUnlockRaisesTheCurrentModeUpToTheCap) {
  Engine engine;
  PrefStore::SetInt(PrefKeys::Mode, 1);
  // 47 is one below the cap, so the first grant succeeds and the second has nothing left to raise.
  PrefStore::SetInt(PrefKeys::LevelsCompleted2, 47);
  EXPECT_TRUE(ProgressRules::GrantLevelUnlock());
  EXPECT_FALSE(ProgressRules::GrantLevelUnlock());
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted2), 48);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), 0);
}

TEST(ProgressRulesTest, AdBreakCounterCyclesAndRunsTheBreakOnZeroOnly) {
  Engine engine;
  int breaks = 0;
  std::vector<int> stored;
  for (int i = 0; i < 4; ++i) {
    // The stored counter goes 0, 1, 2 and back to 0, and the callback runs when the call finds 0.
    ProgressRules::AdBreakCounter([&] { ++breaks; });
    stored.push_back(PrefStore::GetInt(PrefKeys::AdsCounter));
  }
  EXPECT_EQ(breaks, 2);  // first and fourth call
  EXPECT_EQ(stored, (std::vector<int>{1, 2, 0, 1}));
  // 7 lies outside the cycle: the call reports false and leaves the value as it was.
  PrefStore::SetInt(PrefKeys::AdsCounter, 7);
  EXPECT_FALSE(ProgressRules::AdBreakCounter([&] { ++breaks; }));
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::AdsCounter), 7);
}

TEST(PrefKeysTest, VehicleFamiliesAppendTheIndex) {
  EXPECT_EQ(PrefKeys::Vehicle(3), "Vehicle3");
  EXPECT_EQ(PrefKeys::VideoForCar(12), "videoforCar12");
}

}  // namespace
}  // namespace stunt
