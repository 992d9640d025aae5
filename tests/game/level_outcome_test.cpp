/*
 * Plays levels through the gameplay scenes on a simulated device and checks what a win, a failure,
 * a revive, a skip or a gift does to coins, stored progress, sent events and visible panels. The
 * usual path loads a level with its countdown skipped, calls the controller's operations or clicks
 * its buttons, then advances engine time past a delay and looks again. A fake placement controller
 * decides whether a rewarded video is granted, refused or held. Stored preferences and the
 * controller's static flags outlast a scene load, so tests that loop over cases set them before
 * each level starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/autopilot.h"
#include "game/complete_fail.h"
#include "game/game_play_manager.h"
#include "gameplay_rig.h"
#include "platform/packages/follow_camera.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "progress/progress_rules.h"
#include "rewards/xmulti_script.h"
#include "support/test_ads_controller.h"

namespace stunt {
namespace {

using testing::GameplayRig;
using testing::Shown;
using testing::TestAdsController;
using RewardMode = TestAdsController::RewardMode;

// GoogleTest builds a fresh fixture for each test, and with it a fresh device and engine from the
// rig. Cases looped inside one test share them, so coins, progress and sent events carry over from
// case to case unless the test sets or counts them itself.
class LevelOutcomeTest : public ::testing::Test, public GameplayRig {
 protected:
  // A won level whose reward panel is up, paying `earning`.
  GamePlayManager& Won(int mode, int level, int earning) {
    // The order matters. LevelComplete draws a random win and adds it to the balance, so the
    // balance is set to 1000 afterwards and the drawn amount is overwritten. Later checks can then
    // use fixed sums, but the panel's texts still date from the random draw until an operation
    // rewrites them.
    GamePlayManager& m = Ready(mode, level);
    m.LevelComplete();
    PrefStore::SetInt(PrefKeys::TotalEarning, 1000);
    m.earning = earning;
    return m;
  }
  static int Coins() { return PrefStore::GetInt(PrefKeys::TotalEarning); }
  // Events drains the SDK first, so an event still queued is counted. The names pile up over the
  // whole test.
  int Count(const std::string& event) {
    const auto names = Events();
    return static_cast<int>(std::count(names.begin(), names.end(), event));
  }
  // The multiplier mark whose highlight is on; -1 for none, -2 for several.
  static int Highlighted(const GamePlayManager& m) {
    // The first lit mark stores its index. A second finds the value no longer -1 and turns it into
    // -2, where it stays however many more are lit.
    int shown = -1;
    for (size_t i = 0; i < m.X_values.size(); ++i) {
      if (m.X_values[i]->Child(1)->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    }
    return shown;
  }
};

// --- Win ------------------------------------------------------------------------------

TEST_F(LevelOutcomeTest, AWinPaysTheRangeOfItsModeAndLevel) {
  // The level and mode sit on both sides of the rule: mode 0 pays more from level 25 on, while
  // mode 1 pays 100 to 300 at level 25 as well as at level 40.
  struct Case {
    int mode;
    int level;
    int min;
    int max;
  };
  constexpr int kDraws = 2000;
  for (const Case& c : {Case{0, 24, 100, 300}, Case{0, 25, 150, 400}, Case{1, 40, 100, 300}, Case{1, 25, 100, 300}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " level " << c.level);
    GamePlayManager& m = Ready(c.mode, c.level);
    std::set<int> seen;
    for (int draw = 0; draw < kDraws; ++draw) {
      // A win pays once while this flag is set, so it has to be cleared before every draw or the
      // second call would pay nothing.
      GamePlayManager::isLevelComplete = false;
      const int before = Coins();
      m.LevelComplete();
      ASSERT_EQ(Coins(), before + m.earning);
      seen.insert(m.earning);
    }
    // The set is sorted, so its first and last entries are the extremes. Both ends count: 100 to
    // 300 makes 201 distinct amounts and 150 to 400 makes 251, so the size check demands that
    // every whole amount turned up within the 2000 draws.
    EXPECT_EQ(*seen.begin(), c.min);
    EXPECT_EQ(*seen.rbegin(), c.max);
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min + 1);
  }
}

// The ad rules' level lists compare with "Level": the level being played, and
// after a win the next one (the win rule subtracts one to name the level won).
TEST_F(LevelOutcomeTest, TheStoredLevelNamesTheLevelPlayedThenTheNextAfterAWin) {
  GamePlayManager& m = Ready(1, 7);
  // The fallback of 1 differs from both expected values, so a level that was never stored cannot
  // pass.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Level, 1), 7);
  m.LevelComplete();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Level, 1), 8);
}

// Progress moves when the level won is exactly one past it, the level is not on trial and the cap
// of 48 is not reached. Level 24 with progress 23 stores 24, while level 5 with progress 10 leaves
// 10 alone.
TEST_F(LevelOutcomeTest, AWinUnlocksTheNextLevelOnceReportsItAndShowsTheRewardPanel) {
  struct Case {
    int mode;
    int level;
    int progress;
    int dummyLevel;
    int progressAfter;
    const char* event;
  };
  const Case cases[] = {
      {0, 24, 23, 0, 24, "mode1_lvl24_win"},
      {0, 5, 10, 0, 10, "mode1_lvl5_win"},  // an older level
      {1, 40, 39, 0, 40, "mode2_lvl40_win"},
      {1, 49, 48, 0, 48, "mode2_lvl49_win"},  // progress stops at 48
      {0, 12, 3, 1, 3, "mode1_lvl12_win_from_video"},
      {1, 4, 3, 1, 3, "mode2_lvl4_win_from_video"},  // the next level, but on trial
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // These are written before Ready because the previous case left its own values behind. The
    // balance starts at 50, so a single payout gives 50 plus the earning.
    PrefStore::SetInt(PrefKeys::DummyLevel, c.dummyLevel);
    PrefStore::SetInt(ProgressRules::ProgressKey(c.mode), c.progress);
    PrefStore::SetInt(PrefKeys::TotalEarning, 50);
    GamePlayManager& m = Ready(c.mode, c.level);
    // The vehicle's model would still stand on the finish stage in mode 0.
    m._cut_scenes_cars[static_cast<size_t>(m.carIndex)]->SetActive(true);
    // Time is slowed on purpose, so that the final check of 1.0 proves the win restored it. The
    // log is cleared so that a progress line from an earlier case cannot satisfy the search below.
    engine.clock().SetTimeScale(0.1f);
    log.Clear();

    // The second call must change nothing: a repeated win would add coins beyond 50 plus the
    // earning and send the event twice.
    m.LevelComplete();
    m.LevelComplete();
    EXPECT_TRUE(GamePlayManager::isLevelComplete);
    EXPECT_EQ(PrefStore::GetInt(ProgressRules::ProgressKey(c.mode)), c.progressAfter);
    EXPECT_EQ(log.Contains("LEVELS COMPLETED--->>> : " + std::to_string(c.progressAfter)),
              c.progressAfter != c.progress);
    EXPECT_EQ(Coins(), 50 + m.earning);
    EXPECT_EQ(Count(c.event), 1);
    EXPECT_EQ(m.current_earning->text, std::to_string(m.earning));
    EXPECT_EQ(m.total_earning->text, std::to_string(50 + m.earning));
    EXPECT_TRUE(Shown(m.ads_panel));
    EXPECT_FALSE(Shown(m._cars[static_cast<size_t>(m.carIndex)]));
    // Levels are numbered from 1 but stored from index 0, so level 24 is entry 23.
    EXPECT_FALSE(Shown(m._levels[static_cast<size_t>(c.level - 1)]));
    EXPECT_EQ(Shown(m._cut_scenes_cars[static_cast<size_t>(m.carIndex)]), c.mode != 0);
    EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 1.0f);
  }
}

// --- Doubling and multiplier ------------------------------------------------------------

TEST_F(LevelOutcomeTest, DoublingPaysTwiceTheWinAgainAndTheOlderVariantDoublesWhatTheMultiplierWorksOn) {
  // Both variants add 400 to the balance for a win of 200. They differ in what they leave as the
  // earning: the newer one keeps 200, so a multiplier of 3 then offers 600, while the older one
  // raises it to 400 and the same multiplier offers 1200.
  struct Case {
    const char* operation;
    int paid;
    int shown;
    int multiplied;  // what the multiplier multiplies
  };
  for (const Case& c : {Case{"double_coins_videonew", 400, 200, 200}, Case{"double_reward", 400, 400, 400}}) {
    SCOPED_TRACE(c.operation);
    GamePlayManager& m = Won(0, 3, 200);

    // A refusal comes first to show that it neither pays nor moves on. Four seconds outlast the
    // three-second confirmation that a granted video starts, so a confirmation begun by mistake
    // would have closed the panel by then.
    ads->rewardMode = RewardMode::Refuse;
    ASSERT_TRUE(CallOperation(m, c.operation, std::nullopt, nullptr));
    engine.RunFor(4.0);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_TRUE(Shown(m.ads_panel));
    EXPECT_FALSE(Shown(m.xmulty_popup));

    ads->rewardMode = RewardMode::Grant;
    ASSERT_TRUE(CallOperation(m, c.operation, std::nullopt, nullptr));
    EXPECT_EQ(Coins(), 1000 + c.paid);
    EXPECT_EQ(m.current_earning->text, std::to_string(c.shown));
    EXPECT_EQ(m.total_earning->text, std::to_string(1000 + c.paid));
    EXPECT_TRUE(Shown(m.double_rewared_popup));
    EXPECT_FALSE(GamePlayManager::reward_double);
    // The two runs bracket the delay: the panel is still up at 2.9 seconds and has given way to
    // the multiplier at 3.1.
    engine.RunFor(2.9);
    EXPECT_TRUE(Shown(m.ads_panel));
    engine.RunFor(0.2);
    EXPECT_FALSE(Shown(m.ads_panel) || Shown(m.double_rewared_popup));
    ASSERT_TRUE(Shown(m.xmulty_popup));
    // The multiplier panel opens with its needle moving. Stopping it keeps the multiplier and the
    // offered cash still while they are compared.
    m.cancel_xmulti_invokes();
    EXPECT_EQ(m.rewarded_cash, c.multiplied * m.x_value);
    EXPECT_EQ(m.multy_text->text, std::to_string(m.rewarded_cash));
  }
}

// Each offer goes through the same sequence: a held request, an early close, a grant, then further
// attempts to collect. The button is disabled while a request is pending, returns after a close
// without reward and stays off once the offer is paid.
TEST_F(LevelOutcomeTest, EachResultOfferPaysAtMostOnceItsButtonComingBackOnlyAfterAVideoWithoutReward) {
  struct Case {
    const char* offer;
    std::function<Button*(GamePlayManager&)> open;  // brings the offer up; its video button
    std::function<bool(GamePlayManager&)> confirmed;
    // Minus one marks the multiplier, whose pay depends on where the needle stopped. The test then
    // compares with rewarded_cash instead of a fixed sum, and uses the sign to choose which
    // operations to repeat.
    int paidOnce;  // with a win of 200
  };
  const Case cases[] = {
      {"doubling", [](GamePlayManager& m) { return m.doubleButton.Get(); },
       [](GamePlayManager& m) { return Shown(m.double_rewared_popup); }, 400},
      {"older doubling", [](GamePlayManager& m) { return m.doubleRewardButton.Get(); },
       [](GamePlayManager& m) { return Shown(m.double_rewared_popup); }, 400},
      {"multiplier",
       [this](GamePlayManager& m) {
         // The multiplier follows the reward panel, so that panel has to be closed first. The
         // short run gives the needle time to move before the button is pressed.
         m.close_ads_panel();
         engine.RunFor(0.3);
         return m.multiplyButton.Get();
       },
       [](GamePlayManager& m) { return Shown(m.xmult_rewarded_popup); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offer);
    GamePlayManager& m = Won(0, 3, 200);
    PrefStore::SetInt(PrefKeys::CloseAdsPanel, 1);  // no countdown asking on its own
    Button* button = c.open(m);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsClickable());
    const int before = Coins();

    // Asked for and held: the button takes no second press.
    ads->rewardMode = RewardMode::Hold;
    button->Click();
    EXPECT_FALSE(button->IsClickable());
    button->Click();
    // Ready attaches a new placement controller for each case, so the request count starts from
    // zero here.
    EXPECT_EQ(ads->rewardedRequests, 1);
    if (c.paidOnce > 0) {
      // The two doubling buttons share one right to double: asking through either blocks both,
      // otherwise a win could be doubled twice.
      EXPECT_FALSE(m.doubleButton->IsClickable() || m.doubleRewardButton->IsClickable()) << "one doubling per win";
    }
    // Closed early: the button comes back and nothing is paid.
    ads->ClosePending();
    EXPECT_TRUE(button->IsClickable());
    EXPECT_EQ(Coins(), before);

    // Earned: paid once; the confirmation's button takes no press, and a
    // second reward for the same offer (a caller reaching it otherwise) pays nothing.
    ads->rewardMode = RewardMode::Grant;
    button->Click();
    const int paid = Coins() - before;
    EXPECT_EQ(paid, c.paidOnce > 0 ? c.paidOnce : m.rewarded_cash);
    ASSERT_TRUE(c.confirmed(m));
    EXPECT_FALSE(button->IsClickable());
    button->Click();
    // Calling the operation by name goes round the disabled button, so this proves the operation
    // itself refuses a second payout. For a doubling both variants are tried, since the paid one
    // must also close the other.
    ASSERT_TRUE(CallOperation(m, c.paidOnce > 0 ? "double_coins_videonew" : "x_multi_video", std::nullopt, nullptr));
    if (c.paidOnce > 0) {
      ASSERT_TRUE(CallOperation(m, "double_reward", std::nullopt, nullptr));
    }
    engine.RunFor(0.5);
    EXPECT_EQ(Coins() - before, paid);
    // Two requests are the one closed early and the one granted. The clicks and calls after the
    // payout must not even ask for another video.
    EXPECT_EQ(ads->rewardedRequests, 2);
  }
}

// The bonus button sits on the level complete panel, which close_popup brings up. Pressing it
// opens a separate multiplier with its own component and hides the button, so the offer cannot be
// opened again for the same win.
TEST_F(LevelOutcomeTest, TheLevelCompletePanelOffersTheBonusMultiplierOnceAWin) {
  GamePlayManager& m = Won(0, 3, 200);
  m.close_popup();
  ASSERT_TRUE(Shown(m.LevelCompletePanel));
  Transform* found = m.LevelCompletePanel->transform().Find("BonusButton");
  ASSERT_NE(found, nullptr);
  Button* bonus = found->gameObject()->GetComponent<Button>();
  ASSERT_TRUE(bonus->IsClickable());
  bonus->Click();
  auto* multiplier = engine.FindComponent<XmultiScript>();
  ASSERT_NE(multiplier, nullptr) << "the bonus panel is open";
  EXPECT_FALSE(bonus->gameObject()->activeSelf()) << "once a win";
  engine.RunFor(0.3);
  // The balance is read after the panel opens and before the video, so the difference is the bonus
  // alone. The check for more than zero is needed because an unpaid bonus of zero would satisfy
  // the equality too.
  const int before = Coins();
  multiplier->x_multi_video();
  engine.RunFor(0.3);
  EXPECT_EQ(Coins(), before + multiplier->rewarded_cash);
  EXPECT_GT(multiplier->rewarded_cash, 0);
}

// Closing the panel moves straight on to the multiplier, shows one interstitial and pays nothing,
// so the balance stays at the 1000 set by Won. The choice is stored in preferences and so outlasts
// this level.
TEST_F(LevelOutcomeTest, ClosingTheRewardPanelSkipsTheDoublingForGood) {
  GamePlayManager& m = Won(0, 3, 200);
  m.close_ads_panel();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::CloseAdsPanel), 1);
  EXPECT_FALSE(Shown(m.ads_panel));
  EXPECT_TRUE(Shown(m.xmulty_popup));
  EXPECT_EQ(ads->interstitials, 1);
  EXPECT_EQ(Coins(), 1000);
}

// The result interstitials come from the win and fail placements: each press
// asks once, and only its own flag and level list hold it back.
struct ResultAdCase {
  const char* name;
  // Server values that override the game's own defaults for this case. An empty map leaves the
  // defaults in force, and with them both placements show their ad.
  std::map<std::string, std::string> remote;
  bool win;
  int expectedAds;
};

// The fixture already derives from the plain test class, so the parameter is added through
// WithParamInterface rather than TestWithParam, which would bring in a second test base.
class ResultInterstitialTest : public LevelOutcomeTest, public ::testing::WithParamInterface<ResultAdCase> {};

TEST_P(ResultInterstitialTest, FollowsItsPlacementFlagAndLevelList) {
  const ResultAdCase& c = GetParam();
  auto& remote = sim().remoteConfig();
  // The order is set, fetch, activate, drain. The values have to be active before the level ends,
  // because the placement rule reads them when the panel closes or the level fails.
  for (const auto& [key, text] : c.remote) remote.SetServerValue(key, text);
  remote.FetchAsync(0.0, [](ServiceTaskStatus) {});
  remote.ActivateAsync([](ServiceTaskStatus) {});
  sim().Drain();
  if (c.win) {
    // For a win the ad comes with closing the reward panel, while for a failure it comes with
    // levelFailed itself.
    Won(0, 3, 200).close_ads_panel();
  } else {
    Ready(0, 3).levelFailed();
  }
  EXPECT_EQ(ads->interstitials, c.expectedAds);
}

// Both outcomes are played on level 3, so an exclusion of "3" holds the ad back and one of "4" or
// "2" does not. The crossed rows switch off the other outcome's flag and still expect an ad. The
// fail list's key is LeveFailAdExclude, without the second l of "Level", and must be spelled that
// way to reach the rule.
const ResultAdCase kResultAdCases[] = {
    {"win", {}, true, 1},
    {"win_flag_off", {{"LevelWinAd", "false"}}, true, 0},
    {"win_level_excluded", {{"LevelWinAdExclude", "3"}}, true, 0},
    {"win_other_level_excluded", {{"LevelWinAdExclude", "4"}}, true, 1},
    {"win_fail_flag_off", {{"LevelFailAd", "false"}}, true, 1},
    {"fail", {}, false, 1},
    {"fail_flag_off", {{"LevelFailAd", "false"}}, false, 0},
    {"fail_level_excluded", {{"LeveFailAdExclude", "3"}}, false, 0},
    {"fail_other_level_excluded", {{"LeveFailAdExclude", "2"}}, false, 1},
    {"fail_win_flag_off", {{"LevelWinAd", "false"}}, false, 1},
};

// GoogleTest wants these names unique, non-empty and made of letters, digits and underscores, so a
// new case has to keep its name within that.
INSTANTIATE_TEST_SUITE_P(Placements, ResultInterstitialTest, ::testing::ValuesIn(kResultAdCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(LevelOutcomeTest, TheNeedleSweepsZeroToSeventyAndItsTenthsPickTheMultiplier) {
  GamePlayManager& m = Won(1, 3, 150);
  m.open_xmulti();
  // With the automatic movement stopped, each move_needle call below is exactly one step.
  m.cancel_xmulti_invokes();
  // The multiplier is the new position divided by ten, rounded up, plus one, with position 0 also
  // giving 2. So 10 gives 2, 11 gives 3, 61 gives 8 and 70 still gives 8. The needle turns round
  // at 70 and at 0, which is why 70 steps to 69 and 0 to 1.
  struct Step {
    int from;
    int to;
    int multiplier;
  };
  // Each row is one step from `from` in the direction the previous row left.
  const Step steps[] = {{9, 10, 2},  {10, 11, 3}, {19, 20, 3}, {20, 21, 4}, {60, 61, 8}, {69, 70, 8},
                        {70, 69, 8}, {51, 50, 6}, {11, 10, 2}, {1, 0, 2},   {0, 1, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.from << " -> " << s.to);
    // This moves the needle without changing its direction, which the controller remembers between
    // steps. The rows therefore depend on their order: those after 70 fall because the row before
    // reached the top.
    m.X_slider->SetValue(static_cast<float>(s.from));
    m.move_needle();
    EXPECT_EQ(m.X_slider->value(), static_cast<float>(s.to));
    EXPECT_EQ(m.x_value, s.multiplier);
    // X_multy is an index into the marks, not the multiplier: x2 is mark 0 and x8 is mark 6. The
    // lit mark has to agree with it.
    EXPECT_EQ(m.X_multy, s.multiplier - 2);
    EXPECT_EQ(Highlighted(m), s.multiplier - 2);
    EXPECT_EQ(m.rewarded_cash, 150 * s.multiplier);
    EXPECT_EQ(m.multy_text->text, std::to_string(150 * s.multiplier));
    EXPECT_EQ(m.multy_text1->text, m.multy_text->text);
  }
}

TEST_F(LevelOutcomeTest, TheMultiplierPanelRunsItsNeedleOffersItsDeclineLateAndPaysOnlyOnline) {
  GamePlayManager& m = Won(0, 3, 100);
  // Set before the panel opens, to show that opening it starts from the current position and does
  // not reset the needle.
  m.X_slider->SetValue(30);
  m.close_ads_panel();
  engine.RunFor(0.5);
  const float moved = m.X_slider->value();
  EXPECT_GT(moved, 40.0f);  // rising first, from where it stood
  // The video button's press stops the needle where it is.
  GameObject* videoButton = m.xmulty_popup->transform().Find("MultiplyButton")->gameObject();
  device.SetInternetReachability(NetworkReachability::NotReachable);
  videoButton->GetComponent<Button>()->Click();
  const float stopped = m.X_slider->value();
  engine.RunFor(0.5);
  // The press stops the needle even though no video can be asked for offline, and half a second
  // later it has not moved.
  EXPECT_EQ(m.X_slider->value(), stopped);
  EXPECT_EQ(ads->rewardedRequests, 0);  // offline, the video button does nothing more
  EXPECT_FALSE(Shown(m.nothanks_on_xmulti));
  // The decline button is still hidden one second after the panel opened and has to be there after
  // 4.6 seconds in all.
  engine.RunFor(3.6);
  EXPECT_TRUE(Shown(m.nothanks_on_xmulti));

  device.SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  // The needle has already stopped, so the amount read here is the one the video pays. It goes on
  // top of the 1000, and current_earning then shows this payout alone.
  const int offered = m.rewarded_cash;
  videoButton->GetComponent<Button>()->Click();
  EXPECT_EQ(Coins(), 1000 + offered);
  EXPECT_EQ(m.current_earning->text, std::to_string(offered));
  EXPECT_EQ(m.total_earning->text, std::to_string(1000 + offered));
  EXPECT_TRUE(Shown(m.xmult_rewarded_popup));
  engine.RunFor(3.1);
  EXPECT_FALSE(Shown(m.xmulty_popup) || Shown(m.xmult_rewarded_popup));
  ASSERT_TRUE(Shown(m.popup_car_offers));
  EXPECT_FALSE(Shown(m.nothanks_on_offer));
  // The vehicle offer delays its decline button too: hidden when the panel appears, shown within
  // 2.6 seconds.
  engine.RunFor(2.6);
  EXPECT_TRUE(Shown(m.nothanks_on_offer));
}

// A trial level pays coins like any other, but it leaves progress at 3 and sends its own event.
// Once the multiplier is dealt with, the game skips the vehicle offer and loads the main menu
// instead of the next level.
TEST_F(LevelOutcomeTest, AVideoTrialWinPaysKeepsProgressAndGoesHomeAfterTheMultiplier) {
  struct Case {
    bool watchMultiplier;
    // The expected ShowAdsHere afterwards: declining writes 0, while watching the multiplier video
    // leaves the 7 stored below untouched.
    int showadshere;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 7}}) {
    SCOPED_TRACE(c.watchMultiplier ? "multiplier video" : "multiplier declined");
    menuLoads = 0;
    PrefStore::SetInt(PrefKeys::DummyLevel, 1);
    PrefStore::SetInt(PrefKeys::LevelsCompleted, 3);
    PrefStore::SetInt(PrefKeys::TotalEarning, 0);
    GamePlayManager& m = Ready(0, 4);
    // Both cases send the same event and the names pile up, so the count before the win is the
    // baseline.
    const int reported = Count("mode1_lvl4_win_from_video");
    m.LevelComplete();
    EXPECT_GE(Coins(), 100);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), 3);
    EXPECT_EQ(Count("mode1_lvl4_win_from_video"), reported + 1);

    m.close_ads_panel();
    // Seven is a marker planted after the reward panel closes, so that a value written later can
    // be told from one left alone.
    PrefStore::SetInt(PrefKeys::ShowAdsHere, 7);
    if (c.watchMultiplier) {
      m.x_multi_video();
      // The granted video shows a confirmation first, and the way home starts when it ends.
      // Declining needs no such wait.
      engine.RunFor(3.1);
    } else {
      m.close_xmulti();
    }
    EXPECT_FALSE(Shown(m.popup_car_offers));
    EXPECT_TRUE(GamePlayManager::loadingHome);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 0);
    // Still 4, where a normal win would select the next level. The trial flag is cleared at the
    // same time, so the next level played is not taken for a trial.
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 4);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::ShowAdsHere), c.showadshere);
    EXPECT_TRUE(Shown(m.loadingPanel));
    engine.RunFor(8.3);
    EXPECT_EQ(menuLoads, 1);
  }
}

// --- Vehicle offer ------------------------------------------------------------------------

TEST_F(LevelOutcomeTest, BrowsingTheOffersStopsAtBothEnds) {
  GamePlayManager& m = Won(0, 3, 100);
  m.cars_popup();
  struct Press {
    bool right;
    int carNo;
    bool left;
    bool rightShown;
  };
  // The rows are one continuous walk, each starting where the previous one ended. Right at 8 stays
  // on 8 and hides the right button, and the next press left returns to 7 and shows both again.
  const Press presses[] = {{false, 0, false, true}, {true, 1, true, true},  {true, 2, true, true},
                           {true, 3, true, true},   {true, 4, true, true},  {true, 5, true, true},
                           {true, 6, true, true},   {true, 7, true, true},  {true, 8, true, false},
                           {true, 8, true, false},  {false, 7, true, true}, {false, 6, true, true}};
  for (const Press& p : presses) {
    SCOPED_TRACE(::testing::Message() << (p.right ? "right" : "left") << " to " << p.carNo);
    if (p.right) {
      m.Rightbtn();
    } else {
      m.leftbtn();
    }
    EXPECT_EQ(m.car_no, p.carNo);
    EXPECT_EQ(Shown(m.left_btn), p.left);
    EXPECT_EQ(Shown(m.right_btn), p.rightShown);
    // Exactly the current offer may be visible, so browsing also has to hide the offer drawn for
    // the win.
    for (size_t i = 0; i < m.offers_cars.size(); ++i)
      EXPECT_EQ(Shown(m.offers_cars[i]), static_cast<int>(i) == p.carNo);
  }
}

TEST_F(LevelOutcomeTest, EachOfferHasItsGetButtonOnceItShowsOnThePanelAndTheButtonLendsItsVehicle) {
  // Offer k stands for vehicle k + 1, the last one for the last vehicle.
  const int lends[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9};
  GamePlayManager& m = Won(0, 3, 100);
  ASSERT_EQ(m.offers_cars.size(), std::size(lends));
  // Until the panel is up no GET button has been needed.
  for (const Ref<GameObject>& offer : m.offers_cars) EXPECT_EQ(offer->ChildCount(), 0) << offer->name();
  // Refusing each video keeps the offer panel open, so one pass can press all ten buttons. A grant
  // would start loading the next level at the first press.
  ads->rewardMode = RewardMode::Refuse;
  m.cars_popup();
  // The win's draw may have left another offer showing, so a press to the left puts the walk on
  // offer 0 before the loop begins.
  m.leftbtn();
  for (size_t k = 0; k < std::size(lends); ++k) {
    SCOPED_TRACE(::testing::Message() << "offer " << k);
    // Browsing stops at offer 8; the last one shows only when the win's roll picks it.
    if (k == 9) {
      m.offers_cars[8]->SetActive(false);
      m.offers_cars[9]->SetActive(true);
    } else if (k > 0) {
      m.Rightbtn();
    }
    GameObject& offer = *m.offers_cars[k];
    EXPECT_EQ(offer.name(), "Offer" + std::to_string(k));
    ASSERT_TRUE(Shown(m.offers_cars[k]));
    ASSERT_EQ(offer.ChildCount(), 1);
    GameObject& get = *offer.Child(0);
    EXPECT_EQ(get.name(), "GetButton");
    const auto* rect = get.GetComponent<UiRect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ((std::vector<float>{rect->x, rect->y, rect->width, rect->height}),
              (std::vector<float>{0, -240, 300, 100}));
    auto* button = get.GetComponent<Button>();
    ASSERT_TRUE(button && button->IsClickable());
    button->Click();
    // The vehicle is recorded when the button is pressed, before the video is settled, so it is
    // stored even though the video was refused.
    EXPECT_EQ(m.give_car, lends[k]);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyCar), lends[k]);
    EXPECT_TRUE(Shown(m.popup_car_offers));
  }
}

TEST_F(LevelOutcomeTest, ALentVehicleComesWithTheNextLevelAndTheOfferRollThereNeverOffersIt) {
  // The player's own vehicle is 1, so finding 4 on the next level can only come from the loan.
  PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, 1);
  GamePlayManager& m = Won(0, 6, 100);
  m.cars_popup();

  ads->rewardMode = RewardMode::Refuse;
  m.get_rewarded_car(4);
  EXPECT_FALSE(GamePlayManager::free_car) << "a refused video owes nothing";
  EXPECT_EQ(m.give_car, 4);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyCar), 4);
  // A refusal records which vehicle was asked for but does not allow its use. DummyCar names the
  // vehicle and UseDummyCar grants the loan, and only the grant below sets the latter.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UseDummyCar), 0);
  EXPECT_TRUE(Shown(m.popup_car_offers));

  ads->rewardMode = RewardMode::Grant;
  // Offer 3 lends vehicle 4. It is shown first because an offer gets its GET button when it
  // becomes visible on the open panel, and the win may have drawn a different one.
  m.offers_cars[3]->SetActive(true);
  m.offers_cars[3]->transform().Find("GetButton")->gameObject()->GetComponent<Button>()->Click();
  EXPECT_FALSE(GamePlayManager::free_car);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UseDummyCar), 1);
  EXPECT_FALSE(Shown(m.popup_car_offers));
  EXPECT_TRUE(GamePlayManager::loadingnext);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 7);

  ASSERT_TRUE(
      engine.RunUntil([] { return GamePlayManager::instance && GamePlayManager::instance->currentLevel == 7; }, 10.0));
  // The earlier reference belongs to the scene that was left, so the controller has to be fetched
  // again.
  GamePlayManager& next = Manager();
  EXPECT_EQ(next.carIndex, 4);
  // Starting the level uses up the loan: the lent vehicle is in play, and the flag is already
  // cleared so that the level after this one does not lend it again.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UseDummyCar), 0);
  for (int roll = 0; roll < 300; ++roll) {
    next.set_rendom_vehicle_for_level_win();
    ASSERT_NE(next.give_car, 4);
  }
}

TEST_F(LevelOutcomeTest, DecliningTheOfferShowsTheLevelCompletePanelAndItsButtonsThreeSecondsLater) {
  GamePlayManager& m = Won(0, 6, 100);
  // Set beforehand so that the check below shows the decline takes a granted loan back. The slowed
  // clock serves the same purpose for the time scale.
  PrefStore::SetInt(PrefKeys::UseDummyCar, 1);
  m.cars_popup();
  engine.clock().SetTimeScale(0.1f);
  m.close_popup();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::UseDummyCar), 0);
  EXPECT_FALSE(Shown(m.popup_car_offers));
  EXPECT_TRUE(Shown(m.LevelCompletePanel));
  EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 1.0f);
  engine.RunFor(2.9);
  EXPECT_FALSE(Shown(m.win_btns) || Shown(m.loose_btns));
  engine.RunFor(0.2);
  EXPECT_TRUE(Shown(m.win_btns) && Shown(m.loose_btns));
  // activeSelf ignores the parents, so this also proves that the panel holding the buttons is
  // visible.
  EXPECT_TRUE(m.loose_btns->activeInHierarchy());
}

// --- Crash, revive and failure ----------------------------------------------------------------

TEST_F(LevelOutcomeTest, ARevivedVehicleDrivesOnFromItsCheckpointAndASecondCrashRaisesNoOffer) {
  Log::SetConsoleEnabled(false);
  GamePlayManager& m = Ready(0, 2);
  Autopilot* pilot = Autopilot::Live();
  pilot->crash();
  // The autopilot drives the vehicle to a real crash under physics. The limit is 60 simulated
  // seconds, so a drive that never crashes fails here instead of hanging.
  ASSERT_TRUE(engine.RunUntil([&] { return pilot->reachedCrash; }, 60.0, 0.05));
  EXPECT_TRUE(GamePlayManager::revive_ad);
  ASSERT_TRUE(Shown(m.revive_panel));

  m.revive_panel_video_button();
  EXPECT_TRUE(Shown(m.revived_popup));
  engine.RunFor(3.1);
  EXPECT_FALSE(Shown(m.revived_popup) || Shown(m.revive_panel));
  // The revive reaction of the scene puts the vehicle back on its last checkpoint.
  EXPECT_TRUE(m.CarSpawn_Bool);
  // The vehicle gets two seconds to drop and settle, which is why its distance from the checkpoint
  // is allowed up to three units.
  engine.RunFor(2.0);
  EXPECT_NEAR(Vector3::Distance(m.rccCar->transform().Position(), m.checkpointTransform->transform().Position()), 0.0f,
              3.0f);

  pilot->crash();
  ASSERT_TRUE(engine.RunUntil([&] { return pilot->reachedCrash; }, 60.0, 0.05));
  // One revive per level: the second crash neither shows the offer nor marks the level as failed,
  // and the video count stays at the one already watched.
  EXPECT_FALSE(Shown(m.revive_panel));
  EXPECT_FALSE(GamePlayManager::isLevelFailed);
  EXPECT_EQ(ads->rewardedRequests, 1);
}

TEST_F(LevelOutcomeTest, GoOnTheRevivedPopupPutsTheVehicleBackAtOnceAndOnlyOnce) {
  Log::SetConsoleEnabled(false);
  GamePlayManager& m = Ready(0, 2);
  Autopilot* pilot = Autopilot::Live();
  pilot->crash();
  ASSERT_TRUE(engine.RunUntil([&] { return pilot->reachedCrash; }, 60.0, 0.05));
  ASSERT_TRUE(Shown(m.revive_panel));
  int spawns = 0;
  // Added after the crash, so it counts only the respawns the revive causes.
  m.CarSpawn_Event.AddListener([&] { ++spawns; });

  m.revive_panel_video_button();
  ASSERT_TRUE(Shown(m.revived_popup));
  Transform* goObject = m.revived_popup->transform().Find("GoButton");
  ASSERT_NE(goObject, nullptr);
  auto* go = goObject->gameObject()->GetComponent<Button>();
  ASSERT_TRUE(go && go->IsClickable());
  go->Click();
  EXPECT_FALSE(Shown(m.revived_popup) || Shown(m.revive_panel));
  EXPECT_EQ(spawns, 1);
  EXPECT_TRUE(m.CarSpawn_Bool);
  // Five seconds outlast the three-second confirmation. Its timer would otherwise raise the
  // respawn event again and throw back a vehicle that is already driving.
  engine.RunFor(5.0);
  EXPECT_EQ(spawns, 1) << "the confirmation's own end must not send the vehicle back a second time";
}

TEST_F(LevelOutcomeTest, AFailedLevelShowsItsTitleAndThenItsRestartAndHomeButtonsInPlace) {
  GamePlayManager& m = Ready(0, 3);
  // Nothing of the two panels' insides is needed before the level ends.
  EXPECT_EQ(m.levelFailPanel->ChildCount(), 0);
  EXPECT_EQ(m.loose_btns->ChildCount(), 0);
  m.levelFailed();
  ASSERT_TRUE(Shown(m.levelFailPanel));
  ASSERT_EQ(m.levelFailPanel->ChildCount(), 1);
  EXPECT_EQ(m.levelFailPanel->Child(0)->name(), "Title");
  EXPECT_EQ(m.levelFailPanel->Child(0)->GetComponent<Text>()->text, "LEVEL FAILED");
  // The buttons follow the title after a delay, so the test waits for them before looking inside
  // their holder.
  ASSERT_TRUE(engine.RunUntil([&] { return Shown(m.loose_btns); }, 10.0));
  struct Expected {
    const char* name;
    float x;
  };
  // The order counts as well as the position: the press below picks the home button as child 1.
  const Expected buttons[] = {{"RestartButton", -250}, {"HomeButton", 250}};
  ASSERT_EQ(m.loose_btns->ChildCount(), static_cast<int>(std::size(buttons)));
  for (size_t i = 0; i < std::size(buttons); ++i) {
    GameObject& button = *m.loose_btns->Child(static_cast<int>(i));
    EXPECT_EQ(button.name(), buttons[i].name);
    EXPECT_EQ(button.GetComponent<UiRect>()->x, buttons[i].x) << buttons[i].name;
    EXPECT_TRUE(button.GetComponent<Button>()->IsClickable()) << buttons[i].name;
  }
  // Home leads to the main menu.
  m.loose_btns->Child(1)->GetComponent<Button>()->Click();
  EXPECT_TRUE(engine.RunUntil([&] { return menuLoads == 1; }, 20.0));
}

// A popup has no children until it is first activated, so its text costs nothing in a level that
// never shows it. Holding a reference to the popup does not build it; activating it does.
TEST_F(LevelOutcomeTest, EachPopupHoldsItsMessageWhenTheGameShowsIt) {
  GamePlayManager& m = Ready(0, 3);
  struct Case {
    Ref<GameObject> popup;
    std::string message;
  };
  const Case cases[] = {{m.double_rewared_popup, "COINS DOUBLED!"},
                        {m.xmult_rewarded_popup, "COINS MULTIPLIED!"},
                        {m.revived_popup, "REVIVED!"},
                        {m.level_skipped_popup, "LEVEL SKIPPED!"},
                        {m.coins_aded, "+" + std::to_string(GamePlayManager::kGiftBoxCoins) + " COINS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ASSERT_TRUE(c.popup);
    EXPECT_EQ(c.popup->ChildCount(), 0);
    c.popup->SetActive(true);  // as the game shows a popup
    // At least one, since a popup may hold more than its message, as the revived one does with its
    // GO button. The message has to be the first child.
    ASSERT_GE(c.popup->ChildCount(), 1);
    GameObject& message = *c.popup->Child(0);
    EXPECT_EQ(message.name(), "Message");
    EXPECT_EQ(message.GetComponent<Text>()->text, c.message);
    EXPECT_TRUE(message.activeInHierarchy());
    c.popup->SetActive(false);
  }
}

TEST_F(LevelOutcomeTest, DecliningTheReviveFailsTheLevelOnce) {
  struct Case {
    int mode;
    int dummyLevel;
    const char* event;
  };
  for (const Case& c : {Case{0, 0, "mode1_lvl3_fail"}, Case{1, 1, "mode2_lvl3_fail_from_video"}}) {
    SCOPED_TRACE(c.event);
    PrefStore::SetInt(PrefKeys::DummyLevel, c.dummyLevel);
    GamePlayManager& m = Ready(c.mode, 3);
    m._cut_scenes_cars[static_cast<size_t>(m.carIndex)]->SetActive(true);
    // The state after a crash is set up by hand, which spares the drive and keeps the test to the
    // decline itself.
    GamePlayManager::revive_ad = true;
    m.revive_panel->SetActive(true);
    engine.clock().SetTimeScale(0.1f);

    // A second press must do nothing, or the interstitial and the fail event below would each be
    // counted twice.
    m.no_thanks_on_revive();
    m.no_thanks_on_revive();
    EXPECT_TRUE(GamePlayManager::isLevelFailed);
    // The camera stops following because the vehicle it follows is hidden along with the level.
    EXPECT_FALSE(m._camera->GetComponent<FollowCamera>()->enabled());
    EXPECT_FALSE(Shown(m.revive_panel));
    EXPECT_TRUE(Shown(m.levelFailPanel));
    EXPECT_FALSE(Shown(m.rccCar->gameObject()) || Shown(m._levels[2]));
    EXPECT_EQ(Shown(m._cut_scenes_cars[static_cast<size_t>(m.carIndex)]), c.mode != 0);
    EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 1.0f);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_EQ(Count(c.event), 1);
    // The restart and home buttons appear between 2.4 and 2.6 seconds after the failure.
    engine.RunFor(2.4);
    EXPECT_FALSE(Shown(m.loose_btns));
    engine.RunFor(0.2);
    EXPECT_TRUE(m.loose_btns->activeInHierarchy());
  }
}

// --- During the level: skip and gift box -----------------------------------------------------------

TEST_F(LevelOutcomeTest, SkippingALevelUnlocksTheNextOnlyWhenItIsTheNextOneAndMovesOn) {
  struct Case {
    int progress;
    int progressAfter;
  };
  // Level 5 is the next one for progress 4, which becomes 5. With progress 9 it is an older level,
  // so progress stays at 9, yet the game still moves on to level 6.
  for (const Case& c : {Case{4, 5}, Case{9, 9}}) {
    SCOPED_TRACE(::testing::Message() << "progress " << c.progress);
    PrefStore::SetInt(PrefKeys::LevelsCompleted, c.progress);
    GamePlayManager& m = Ready(0, 5);

    ads->rewardMode = RewardMode::Refuse;
    // The refused attempt goes through the button and the granted one below calls the operation
    // directly, so both ways in are covered.
    m.skip_level_button->GetComponent<Button>()->Click();
    EXPECT_FALSE(GamePlayManager::skip_level) << "a refused video owes nothing";
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), c.progress);

    ads->rewardMode = RewardMode::Grant;
    engine.clock().SetTimeScale(0.1f);
    m.skip_this_level();
    EXPECT_FALSE(GamePlayManager::skip_level);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), c.progressAfter);
    EXPECT_TRUE(Shown(m.level_skipped_popup));
    EXPECT_FLOAT_EQ(engine.clock().TimeScale(), 1.0f);
    // The skipped message stays for three seconds before loading starts, bracketed here by 2.9 and
    // 3.1.
    engine.RunFor(2.9);
    EXPECT_FALSE(Shown(m.loadingPanel));
    engine.RunFor(0.2);
    EXPECT_FALSE(Shown(m.level_skipped_popup));
    EXPECT_TRUE(Shown(m.loadingPanel));
    EXPECT_TRUE(GamePlayManager::loadingnext);
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 6);
  }
}

TEST_F(LevelOutcomeTest, TheGiftBoxPays350OnceAPressAndComesBackThreeToSevenSecondsLater) {
  GamePlayManager& m = Ready(1, 8);
  PrefStore::SetInt(PrefKeys::TotalEarning, 20);
  // The box is hidden at the start and appears by itself some seconds into the level.
  ASSERT_TRUE(engine.RunUntil([&] { return Shown(m.Gift_box->gameObject()); }, 8.0));
  ads->rewardMode = RewardMode::Hold;
  m.Gift_box->Click();
  m.Gift_box->Click();  // the double tap is refused
  EXPECT_EQ(ads->rewardedRequests, 1);
  ads->GrantPending();
  // The starting 20 plus one gift of 350. A second accepted tap would have made it 720.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 370);
  EXPECT_TRUE(Shown(m.coins_aded));
  EXPECT_FALSE(Shown(m.Gift_box->gameObject()));
  engine.RunFor(2.1);
  EXPECT_FALSE(Shown(m.coins_aded));
  // The press lock has to be released again, otherwise the box would come back but refuse every
  // tap.
  EXPECT_FALSE(m.isbuttontouched);
  // Six seconds on top of the 2.1 already run leave room for the longest wait of seven.
  ASSERT_TRUE(engine.RunUntil([&] { return Shown(m.Gift_box->gameObject()); }, 6.0));

  ads->rewardMode = RewardMode::Refuse;
  m.Gift_box->Click();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::TotalEarning), 370);
  // A refused video leaves the box in place, so the player can try again without waiting for it to
  // return.
  EXPECT_TRUE(Shown(m.Gift_box->gameObject()));
}

TEST_F(LevelOutcomeTest, WithoutAPlacementControllerAnOfferAsksForNothingAndRaisesNoFlag) {
  // Play is used instead of Ready because Ready would attach a test placement controller. The
  // scene's own one is then destroyed, and a frame runs before the operations are tried.
  GamePlayManager& m = Play(0, 3);
  m.skipCounterScene();
  engine.Destroy(AllAdsController::instance->gameObject());
  engine.Frame();
  log.Clear();
  m.skip_this_level();
  m.double_reward();
  m.get_rewarded_car(3);
  m.double_coins_videonew();
  EXPECT_FALSE(GamePlayManager::skip_level || GamePlayManager::reward_double || GamePlayManager::free_car);
  // One error for each of the four operations. The flags stay down, so a reward arriving later
  // cannot be credited to an offer that never asked for a video.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);

  log.Clear();
  // No vehicle has this number, so the request is refused with one error and the number is not
  // stored as the lent vehicle.
  m.get_rewarded_car(42);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_NE(PrefStore::GetInt(PrefKeys::DummyCar), 42);
}

// --- Result panels before their first show ---------------------------------------------

// A result panel holds nothing until it first shows or the controller (a test,
// a script) reaches into it; then it holds what it always held, named and in
// the same order, with the reached object where it always was.
TEST_F(LevelOutcomeTest, AResultPanelIsBuiltWholeWhenFirstReachedOrShown) {
  struct Case {
    const char* panel;
    // Reaches one object through the controller's field or the panel itself, which is what
    // triggers the building.
    std::function<GameObject*(GamePlayManager&)> reach;
    const char* reached;  // path from the canvas
    // The expected children in order. Rows that try another way into a panel already listed leave
    // it empty and check the path alone.
    std::vector<std::string> children;
  };
  const Case cases[] = {
      {"ads_panel",
       [](GamePlayManager& m) { return m.current_earning->gameObject(); },
       "ads_panel/current_earning",
       {"CountdownCaption", "EarningCaption", "current_earning", "BalanceCaption", "total_earning", "DoubleButton",
        "DoubleRewardButton", "CloseButton", "Countdown"}},
      {"ads_panel",
       [](GamePlayManager& m) { return m.doubleRewardButton->gameObject(); },
       "ads_panel/DoubleRewardButton",
       {}},
      {"xmulty_popup",
       [](GamePlayManager& m) { return m.X_slider->gameObject(); },
       "xmulty_popup/X_slider",
       {"Title", "X_slider", "X_values", "multy_text", "MultiplyButton", "multy_text1", "nothanks_on_xmulti"}},
      {"xmulty_popup", [](GamePlayManager& m) { return m.X_values[6].Get(); }, "xmulty_popup/X_values/x8", {}},
      {"xmulty_popup",
       [](GamePlayManager& m) { return m.multiplyButton->gameObject(); },
       "xmulty_popup/MultiplyButton",
       {}},
      {"LevelCompletePanel",
       [](GamePlayManager& m) { return m.win_btns.Get(); },
       "LevelCompletePanel/win_btns",
       {"Title", "win_btns", "offers_cars1", "BonusButton"}},
      {"popup_car_offers",
       [](GamePlayManager& m) { return m.nothanks_on_offer.Get(); },
       "popup_car_offers/nothanks_on_offer",
       {"Title", "offers_cars", "left_btn", "right_btn", "nothanks_on_offer"}},
      {"popup_car_offers",
       [](GamePlayManager& m) { return m.offers_cars[9].Get(); },
       "popup_car_offers/offers_cars/Offer9",
       {}},
      // The bonus multiplier, read through its own script's field.
      {"XmultiPanel",
       [](GamePlayManager& m) {
         return m.gameObject()->engine().FindComponent<XmultiScript>(true)->multy_text1->gameObject();
       },
       "XmultiPanel/multy_text1",
       {"X_slider", "X_values", "multy_text", "ClaimButton", "multy_text1", "CloseButton", "xmult_rewarded_popup"}},
      // Shown the way the game shows it.
      {"revive_panel",
       [](GamePlayManager& m) {
         m.revive_panel->SetActive(true);
         return m.revive_panel.Get();
       },
       "revive_panel",
       {"Title", "ReviveButton", "NoThanksButton", "Countdown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + " reached through " + c.reached);
    // Loading the scene again for every case gives back an unbuilt panel, which the two checks
    // below confirm before anything is reached.
    GamePlayManager& m = Play(0, 1);
    GameObject* panel = engine.FindByName("Canvas")->transform().Find(c.panel)->gameObject();
    EXPECT_TRUE(panel->ContentPending());
    EXPECT_EQ(panel->ChildCount(), 0);
    GameObject* reached = c.reach(m);
    ASSERT_NE(reached, nullptr);
    std::string path = reached->name();
    // Climbs from the object to the canvas, putting each parent's name in front. The mark x8
    // becomes X_values/x8 and then xmulty_popup/X_values/x8.
    for (GameObject* o = reached->Parent(); o && o->name() != "Canvas"; o = o->Parent()) path = o->name() + "/" + path;
    EXPECT_EQ(path, c.reached);
    EXPECT_FALSE(panel->ContentPending());
    if (c.children.empty()) continue;
    std::vector<std::string> children;
    for (int i = 0; i < panel->ChildCount(); ++i) children.push_back(panel->Child(i)->name());
    EXPECT_EQ(children, c.children);
  }
}

// The vehicle drawn for the win when the level starts shows on both offer
// lists, though neither was built when it was drawn.
TEST_F(LevelOutcomeTest, TheVehicleDrawnAtTheStartShowsOnOfferListsBuiltLater) {
  // The vehicle is drawn anew at each level start, so three levels give three chances to catch a
  // list that ignores the draw.
  for (const int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    GamePlayManager& m = Play(0, level);
    // Both lists must still be unbuilt here, or the test would not show that a draw made earlier
    // reaches them.
    ASSERT_TRUE(m.offers_cars.Pending() && m.offers_cars1.Pending());
    ASSERT_GE(m.give_car, 1);
    for (const ContentList<GameObject>* list : {&m.offers_cars, &m.offers_cars1}) {
      std::vector<int> shown;
      for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i]->activeSelf()) shown.push_back(static_cast<int>(i));
      }
      // Vehicles count from 1 and offers from 0, so drawing vehicle 4 shows entry 3. Comparing the
      // whole list also rules out a second visible offer.
      EXPECT_EQ(shown, std::vector<int>{m.give_car - 1});
    }
  }
}

}  // namespace
}  // namespace stunt
