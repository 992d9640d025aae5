#include <gtest/gtest.h>

#include <string>

#include "ad_policy/all_ads_controller.h"
#include "game/game_play_manager.h"
#include "game/scene_names.h"
#include "platform/device/pref_store.h"
#include "platform/engine/scene_catalog.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "policy_rig.h"
#include "progress/pref_keys.h"
#include "scenes/gameplay_scenes.h"

namespace stunt {
namespace {

// The real gameplay scene on the whole simulated ad chain: what a player sees
// after a win and when leaving a level.
class RewardChainTest : public testing::PolicyTest {
 protected:
  RewardChainTest() {
    RegisterGameplayScenes(engine.catalog());
    engine.catalog().Add(SceneNames::MainMenu, [](Engine&) {});
  }

  // Services up, then level `level` of mode 0 with its countdown skipped.
  GamePlayManager& PlayLevel(int level) {
    Start();
    PrefStore::SetInt(PrefKeys::Mode, 0);
    PrefStore::SetInt(PrefKeys::SelectedLevelNumber, level);
    engine.LoadScene(SceneNames::GameplayScene(0));
    engine.Frame();
    GamePlayManager& m = *GamePlayManager::instance;
    m.skipCounterScene();
    engine.Frame();
    return m;
  }
  static int Coins() { return PrefStore::GetInt(PrefKeys::TotalEarning); }
};

TEST_F(RewardChainTest, TheDoublingVideoPaysTwiceTheWinInTheFrameAfterTheNetworkReportedIt) {
  GamePlayManager& m = PlayLevel(3);
  const int before = Coins();
  m.LevelComplete();
  const int won = m.earning;
  ASSERT_EQ(Coins(), before + won);
  // The reward panel's countdown asks for the video.
  ASSERT_TRUE(engine.RunUntil([] { return ShowCount(AdFormat::Rewarded) == 1; }, 6.0));
  // Frame by frame: in the frame the network reports the reward the ad layer
  // posts it to the next frame, which pays.
  bool postedInFrameBefore = false;
  for (int frame = 0; frame < 200; ++frame) {
    const int posts = ads().ExecutorPosts();
    engine.Frame();
    if (Coins() != before + won) {
      EXPECT_TRUE(postedInFrameBefore);
      break;
    }
    postedInFrameBefore = ads().ExecutorPosts() > posts;
  }
  EXPECT_EQ(Coins(), before + 3 * won);
  engine.RunFor(5.0);
  EXPECT_EQ(Coins(), before + 3 * won);  // once
}

TEST_F(RewardChainTest, ADoublingVideoClosedEarlyPaysOnlyTheWin) {
  ads().SetMode(AdFormat::Rewarded, SimAdNetworkSdk::Mode::CloseEarly);
  GamePlayManager& m = PlayLevel(3);
  const int before = Coins();
  m.LevelComplete();
  ASSERT_TRUE(engine.RunUntil([] { return ShowCount(AdFormat::Rewarded) == 1; }, 6.0));
  engine.RunFor(5.0);
  EXPECT_EQ(Coins(), before + m.earning);
}

TEST_F(RewardChainTest, ANetworkThatReportsTheRewardTwiceForOneVideoPaysOnce) {
  ads().SetShowPlan(AdFormat::Rewarded, {.outcome = SimAdNetworkSdk::ShowOutcome::RewardTwice});
  GamePlayManager& m = PlayLevel(3);
  const int before = Coins();
  m.LevelComplete();
  ASSERT_TRUE(engine.RunUntil([] { return ShowCount(AdFormat::Rewarded) == 1; }, 6.0));
  engine.RunFor(3.0);
  EXPECT_EQ(Coins(), before + 3 * m.earning);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

TEST_F(RewardChainTest, PausingIsAnAdPlaceWithTheRectangleUntilThePlayerGoesOn) {
  GamePlayManager& m = PlayLevel(3);
  engine.RunFor(31.0);  // past the interval the level start began
  m.gameplay->transform().Find("PauseButton")->gameObject()->GetComponent<Button>()->Click();
  EXPECT_TRUE(BannerVisible(kRectangle));
  ASSERT_TRUE(engine.RunUntil([] { return ShowCount(AdFormat::Interstitial) == 1; }, 3.0));
  EXPECT_TRUE(engine.RunUntil([] { return !BannerVisible(kRectangle); }, 0.2));  // not over the interstitial
  engine.RunFor(1.5);
  EXPECT_TRUE(BannerVisible(kRectangle));  // back when it closed
  m.levelPausePanel->transform().Find("ResumeButton")->gameObject()->GetComponent<Button>()->Click();
  EXPECT_FALSE(BannerVisible(kRectangle));
  EXPECT_TRUE(BannerVisible(kBanner));
}

TEST_F(RewardChainTest, TheGameplayLoadingScreenShowsAnInterstitialAtFortyFivePercent) {
  GamePlayManager& m = PlayLevel(3);
  // The scene's controller starts the interval when it starts.
  EXPECT_FALSE(AllAdsController::InterstitialTimerAdShouldShow);
  engine.RunFor(31.0);
  ASSERT_TRUE(AllAdsController::InterstitialTimerAdShouldShow);
  m.mainMenu();
  PrefStore::SetInt(PrefKeys::UseFlooringId, 1);  // the ad break asks at once
  const auto bar = [&m] { return m.loadingPanel->GetComponentInChildren<Slider>()->value(); };
  ASSERT_TRUE(engine.RunUntil([this] { return CountSince("interstitial_call") == 1; }, 10.0));
  EXPECT_NEAR(bar(), 45.0f, 1.0f);
  ASSERT_TRUE(engine.RunUntil([] { return ShowCount(AdFormat::Interstitial) == 1; }, 3.0));
}

}  // namespace
}  // namespace stunt
