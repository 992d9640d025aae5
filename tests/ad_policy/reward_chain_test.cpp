#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
#include "scenes/game_config.h"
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

// A network that reports a show's end twice, or its reward after the close,
// with the game's rewarded units or with one: the doubling is paid once, one
// close reaches the caller and one reload follows.
struct LateEndCase {
  const char* name;
  SimAdNetworkSdk::ShowOutcome outcome;
  bool oneUnit;
};

// The game's configuration with its first rewarded unit only, while alive.
class OneRewardedUnit {
 public:
  explicit OneRewardedUnit(bool active) : active_(active) {
    if (!active_) return;
    nlohmann::json config = GameConfig::Data();
    auto& units = config["ad_units"]["rewarded"]["units"];
    units.erase(units.begin() + 1, units.end());
    path_ = (std::filesystem::temp_directory_path() / ("one_rewarded_unit_" + std::to_string(getpid()) + ".json"));
    std::ofstream(path_) << config.dump();
    std::string error;
    EXPECT_TRUE(GameConfig::Load(path_.string(), &error)) << error;
  }
  ~OneRewardedUnit() {
    if (!active_) return;
    std::string error;
    GameConfig::Load(GameConfig::DefaultPath(), &error);
    std::filesystem::remove(path_);
  }
  OneRewardedUnit(const OneRewardedUnit&) = delete;
  OneRewardedUnit& operator=(const OneRewardedUnit&) = delete;

 private:
  bool active_;
  std::filesystem::path path_;
};

class LateEndTest : public RewardChainTest, public ::testing::WithParamInterface<LateEndCase> {};

TEST_P(LateEndTest, TheDoublingIsPaidOnceWithOneCloseAndOneReload) {
  const LateEndCase& c = GetParam();
  ads().SetShowPlan(AdFormat::Rewarded, {.outcome = c.outcome});
  const OneRewardedUnit oneUnit(c.oneUnit);
  GamePlayManager& m = PlayLevel(3);
  const int before = Coins();
  m.LevelComplete();
  ASSERT_TRUE(engine.RunUntil([] { return ShowCount(AdFormat::Rewarded) == 1; }, 6.0));
  const auto rewardedLoads = [] {
    const auto requests = ads().Requests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const auto& r) { return r.format == AdFormat::Rewarded; });
  };
  const auto loadsBefore = rewardedLoads();
  engine.RunFor(4.0);
  EXPECT_EQ(Coins(), before + 3 * m.earning);
  EXPECT_EQ(CountSince("main_rewarded_close"), 1);
  EXPECT_EQ(rewardedLoads() - loadsBefore, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Network, LateEndTest,
    ::testing::Values(LateEndCase{"late_reward", SimAdNetworkSdk::ShowOutcome::CloseThenReward, false},
                      LateEndCase{"late_reward_one_unit", SimAdNetworkSdk::ShowOutcome::CloseThenReward, true},
                      LateEndCase{"delivered_twice", SimAdNetworkSdk::ShowOutcome::DeliveredTwice, false},
                      LateEndCase{"delivered_twice_one_unit", SimAdNetworkSdk::ShowOutcome::DeliveredTwice, true}),
    [](const auto& c) { return std::string(c.param.name); });

// The level-complete panel carries a native ad while it is up.
TEST_F(RewardChainTest, TheLevelCompletePanelCarriesANativeAdWhileItIsUp) {
  GamePlayManager& m = PlayLevel(3);
  const auto nativeShown = [] {
    for (const auto& native : ads().NativeAds()) {
      if (native.visible && !native.destroyed && !native.renders.empty()) return true;
    }
    return false;
  };
  EXPECT_FALSE(nativeShown());
  m.LevelComplete();
  m.close_ads_panel();
  m.close_xmulti();
  m.close_popup();
  ASSERT_TRUE(m.LevelCompletePanel->activeSelf());
  EXPECT_TRUE(engine.RunUntil(nativeShown, 5.0));
  m.LevelCompletePanel->SetActive(false);
  engine.Frame();
  EXPECT_FALSE(nativeShown());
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
