/*
 * Checks the rules that decide whether an ad placement may show, and what the controller does
 * around the ads: the interval between full-screen ads, the banners, the device and session events
 * and the splash wait. Stored preferences and remote values are set first, Start brings the
 * controller up with them, and the tests then run simulated time and count shows, log lines or
 * events. The interval gate and the watched-reward flag are static, so they belong to no single
 * controller. The splash tests run the controller's wait as a routine and measure how long it
 * takes.
 */
#include "ad_policy/all_ads_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ad_policy/ads_manager.h"
#include "ads/connection_detector.h"
#include "platform/device/pref_store.h"
#include "policy_rig.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

using testing::PolicyTest;
using Strings = std::vector<std::string>;

class AllAdsControllerTest : public PolicyTest {
 protected:
  // The overlay delay, the show and its plan (close after 1 s).
  void WatchDelayed() { engine.RunFor(facade->adLoadingWait + 1.6); }
};

// --- Rules ---------------------------------------------------------------------------

struct RuleCase {
  // Becomes the end of the test's name, so it must be unique and consist of letters, digits and
  // underscores.
  const char* name;
  std::map<std::string, std::string> remote;
  int session;
  int level;
  // Called after Start, once preferences and remote values are in place; the table itself is built
  // before any test runs.
  std::function<bool()> rule;
  bool expected;
};

class PlacementRuleTest : public AllAdsControllerTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(PlacementRuleTest, FollowsFlagAndExclusionList) {
  const RuleCase& c = GetParam();
  // Session and level are stored before Start, so start-up already sees them.
  PrefStore::SetInt(PrefKeys::Session, c.session);
  PrefStore::SetInt(PrefKeys::Level, c.level);
  Start(c.remote);
  EXPECT_EQ(c.rule(), c.expected);
}

// A win is judged by the level before the stored one: the list "4" blocks the ad when 5 is stored
// and allows it when 4 is. Pause and fail compare the stored level itself. The list " 1, 2 " shows
// that spaces around the numbers do not matter, and the splash cases that one list serves both the
// app-open and the interstitial rule. An empty exclusion is not needed for the flag cases, since a
// flag that is off refuses by itself.
const RuleCase kRuleCases[] = {
    {"win_after_level_4_excluded", {{"LevelWinAdExclude", "4"}}, 1, 5, AllAdsController::LevelWinAd, false},
    {"win_after_level_3_allowed", {{"LevelWinAdExclude", "4"}}, 1, 4, AllAdsController::LevelWinAd, true},
    {"pause_on_level_4_excluded", {{"PausedAdLevelExclude", "4"}}, 1, 4, AllAdsController::PauseAd, false},
    {"pause_on_level_5_allowed", {{"PausedAdLevelExclude", "4"}}, 1, 5, AllAdsController::PauseAd, true},
    {"fail_list_key", {{"LeveFailAdExclude", "9"}}, 1, 9, AllAdsController::LevelFailAd, false},
    {"home_session_1", {{"HomeSettingsAdSessionExclude", " 1, 2 "}}, 1, 1, AllAdsController::HomeSettingsAd, false},
    {"home_session_2", {{"HomeSettingsAdSessionExclude", " 1, 2 "}}, 2, 1, AllAdsController::HomeSettingsAd, false},
    {"home_session_3", {{"HomeSettingsAdSessionExclude", " 1, 2 "}}, 3, 1, AllAdsController::HomeSettingsAd, true},
    {"home_flag_off", {{"HomeSettingsAd", "false"}}, 3, 1, AllAdsController::HomeSettingsAd, false},
    {"splash_list_app_open", {{"SplashAdSessionExclude", "2"}}, 2, 1, AllAdsController::SplashAppOpen, false},
    {"splash_list_interstitial", {{"SplashAdSessionExclude", "2"}}, 2, 1, AllAdsController::SplashInterstitial, false},
    {"splash_other_session", {{"SplashAdSessionExclude", "2"}}, 3, 1, AllAdsController::SplashInterstitial, true},
    {"app_open_session", {{"AppOpenAdSessionExclude", "5"}}, 5, 1, AllAdsController::AppOpenAd, false},
    {"shop_back_flag", {{"ShopBackAd", "false"}}, 1, 1, AllAdsController::ShopBackAd, false},
};

INSTANTIATE_TEST_SUITE_P(Rules, PlacementRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(AllAdsControllerTest, AListIsNotReadWhileItsFlagIsOff) {
  Start({{"HomeSettingsAd", "false"}, {"HomeSettingsAdSessionExclude", "not,a,list"}});
  // Drops what start-up logged, so the count covers the rule call alone. Reading the malformed
  // list would show up as a warning.
  log.Clear();
  EXPECT_FALSE(AllAdsController::HomeSettingsAd());
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

// --- Named placements and the interval -----------------------------------------------

TEST_F(AllAdsControllerTest, ANamedPlacementShowsAnInterstitialAndTheIntervalHoldsTheNextOne) {
  Start();
  controller->Home_Interstitial();
  WatchDelayed();
  ASSERT_EQ(ShowCount(AdFormat::Interstitial), 1u);
  EXPECT_TRUE(log.Contains("Home_Interstitial by AllAdsController"));
  EXPECT_FALSE(AllAdsController::InterstitialTimerAdShouldShow);
  // This also keeps the next refusal honest: with an ad ready, the interval is what holds it back.
  engine.RunFor(10.0);  // a new ad loads meanwhile

  // Within 30 s of the close: nothing shown, the continuation runs at once.
  int continued = 0;
  // A refused ad must still run the continuation, or whatever the game does next would never
  // happen.
  controller->ShowInterstitial([&] { ++continued; });
  EXPECT_EQ(continued, 1);
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 1u);

  // Together with the 10 s and the watch above, this takes the time since the close past 30 s, and
  // the gate opens again.
  engine.RunFor(20.0);
  EXPECT_TRUE(AllAdsController::InterstitialTimerAdShouldShow);
  // Now an ad does show, so the continuation is held until it closes and the count stays at 1 for
  // the moment.
  controller->ShowInterstitial([&] { ++continued; });
  EXPECT_EQ(continued, 1);  // runs after this ad closes
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 2u);
  EXPECT_EQ(continued, 2);
}

// Checked right after an ad has closed, when the gate would be shut if the timer were on.
TEST_F(AllAdsControllerTest, WithoutTheTimerTheGateNeverCloses) {
  Start({{"Interstitial_timer", "false"}});
  controller->ShowInterstitial();
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 1u);
  EXPECT_TRUE(AllAdsController::InterstitialTimerAdShouldShow);
}

// App-open ads and interstitials share one interval: after the first closes, the second is refused
// and its continuation runs at once.
TEST_F(AllAdsControllerTest, AnAppOpenAdClosingStartsTheInterval) {
  Start();
  controller->ShowAppOpen();
  WatchDelayed();
  ASSERT_EQ(ShowCount(AdFormat::AppOpen), 1u);
  int continued = 0;
  controller->ShowInterstitial([&] { ++continued; });
  EXPECT_EQ(continued, 1);
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 0u);
}

// The gate is static, so losing the controller must not leave it shut for good. It is still closed
// 20 s after the start and open at 31 s, past the 30 s interval.
TEST_F(AllAdsControllerTest, TheIntervalOutlivesTheControllerThatStartedIt) {
  Start();
  controller->InterstitialTimerAdStart();
  engine.Destroy(controller->gameObject());
  engine.RunFor(20.0);
  EXPECT_FALSE(AllAdsController::InterstitialTimerAdShouldShow);
  engine.RunFor(11.0);
  EXPECT_TRUE(AllAdsController::InterstitialTimerAdShouldShow);
}

// The game's start-up asks for its bottom banner as a collapsible one; the
// rectangle is a plain request.
TEST_F(AllAdsControllerTest, TheBottomBannerIsRequestedCollapsible) {
  Start();
  // Keyed by ad unit, so repeated requests for one unit count once. Comparing the whole map also
  // catches a banner unit that should not have been requested.
  std::map<std::string, std::string> collapsible;
  for (const auto& request : ads().Requests()) {
    if (request.format != AdFormat::Banner) continue;
    const auto extra = request.extras.find(AdManager::kCollapsibleExtra);
    collapsible[request.adUnitId] = extra == request.extras.end() ? "" : extra->second;
  }
  EXPECT_EQ(collapsible,
            (std::map<std::string, std::string>{{kBanner, AdManager::kCollapsibleBottom}, {kRectangle, ""}}));
}

TEST_F(AllAdsControllerTest, TheWatchedRewardSkipsTheLevelWinInterstitialOnce) {
  Start();
  // The flag is good for one win: the first call shows nothing and clears it, and the second shows
  // an ad as usual.
  AllAdsController::rewardedWatched = true;
  controller->LevelWin_Interstitial();
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 0u);
  EXPECT_FALSE(AllAdsController::rewardedWatched);
  controller->LevelWin_Interstitial();
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 1u);
}

TEST_F(AllAdsControllerTest, AnExcludedPauseSaysSo) {
  PrefStore::SetInt(PrefKeys::Level, 3);
  Start({{"PausedAdLevelExclude", "3"}});
  controller->LevelPause_Interstitial();
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 0u);
  // The log line tells an exclusion apart from a closed interval or an ad that has not loaded.
  EXPECT_TRUE(log.Contains("Pause Level Excluded"));
}

// --- Banners -------------------------------------------------------------------------

TEST_F(AllAdsControllerTest, TheKeepAliveShowsTheBannerButNotOverAFullScreenAd) {
  Start();
  // A little over one period, so the keep-alive has come round once without any call to show the
  // banner.
  engine.RunFor(AllAdsController::kBannerPeriod + 0.1);
  EXPECT_TRUE(BannerVisible(kBanner));
  // Called by hand, with no real ad, to try the banner's part on its own.
  controller->OnFullScreenAdOpened();
  EXPECT_FALSE(BannerVisible(kBanner));
  // Two periods pass, so the keep-alive comes round during the ad and has to leave the banner
  // hidden.
  engine.RunFor(2 * AllAdsController::kBannerPeriod);
  EXPECT_FALSE(BannerVisible(kBanner));
  controller->OnFullScreenAdClosed();
  EXPECT_TRUE(BannerVisible(kBanner));
}

TEST_F(AllAdsControllerTest, TheRectangleReplacesTheBannerAndComesBackAfterAFullScreenAd) {
  Start();
  controller->ShowBanner(AllAdsController::kBottomBanner);
  controller->ShowMrecBanner(AllAdsController::kRectangle);
  EXPECT_TRUE(controller->mrecBannerRequested);
  EXPECT_TRUE(BannerVisible(kRectangle));
  EXPECT_FALSE(BannerVisible(kBanner));
  // Opening and closing a full-screen ad hides and restores the banners. The close has to bring
  // back the rectangle, which was asked for last, and not the bottom banner.
  controller->ShowInterstitial();
  WatchDelayed();
  ASSERT_EQ(ShowCount(AdFormat::Interstitial), 1u);
  EXPECT_TRUE(BannerVisible(kRectangle));  // back after the close
  EXPECT_FALSE(BannerVisible(kBanner));
  // Giving up the rectangle returns the place to the bottom banner without a further ShowBanner
  // call.
  controller->HideMrecBanner(AllAdsController::kRectangle);
  EXPECT_FALSE(BannerVisible(kRectangle));
  EXPECT_TRUE(BannerVisible(kBanner));
}

TEST_F(AllAdsControllerTest, WithNoRectangleLoadedTheBannerStays) {
  // Set before Start, so the first load of the rectangle already comes back without an ad.
  ads().SetFill(kRectangle, SimAdNetworkSdk::Fill::NoFill());
  Start();
  controller->ShowMrecBanner(AllAdsController::kRectangle);
  // The request must not stand, or the bottom banner would give way to a rectangle with nothing to
  // show.
  EXPECT_FALSE(controller->mrecBannerRequested);
  EXPECT_TRUE(BannerVisible(kBanner));
}

// --- Device and session events -------------------------------------------------------

TEST_F(AllAdsControllerTest, TheStartLogsMemoryAndScreenOfTheDevice) {
  struct Case {
    int mb;
    const char* ram;
    const char* memory;
  };
  // The sizes lie on both sides of the limits: 1299 and 1300 MB part the 1 GB and 1.5 GB names,
  // 12299 and 12300 MB the 12 GB and 16 GB names. 3499 and 3500 MB share the 3.5 GB name and
  // differ only in low or high.
  const Case cases[] = {
      {1299, "device_ram_low", "device_memory_1gb"},    {1300, "device_ram_low", "device_memory_1_5gb"},
      {3499, "device_ram_low", "device_memory_3_5gb"},  {3500, "device_ram_high", "device_memory_3_5gb"},
      {4199, "device_ram_high", "device_memory_4gb"},   {12299, "device_ram_high", "device_memory_12gb"},
      {12300, "device_ram_high", "device_memory_16gb"},
  };
  device.SetScreenSize(1080, 2400);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mb);
    device.SetSystemMemorySizeMb(c.mb);
    Mark();
    // The device events come from a controller starting up, so each size needs a new one, created
    // after the size is set and the events are marked.
    engine.CreateObject("Another")->AddComponent<AllAdsController>();
    engine.Frame();
    const Strings events = EventsSince();
    // Stops before the indexing below if events are missing; further events after the first three
    // are allowed.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], c.ram);
    EXPECT_EQ(events[1], c.memory);
    EXPECT_EQ(events[2], "device_screen_resolution_1080x2400");
  }
}

TEST_F(AllAdsControllerTest, SessionEventsFollowTheConnection) {
  Start();
  engine.RunFor(AllAdsController::kSessionEventsDelay);
  EXPECT_EQ(CountSince("Online_Session"), 1);
  ConnectionDetector::Main->SetAvailable(false);
  engine.Frame();
  EXPECT_TRUE(controller->internetOff);
  EXPECT_EQ(CountSince("Started_Online_Went_Offline"), 1);
  // A second round of coming back and dropping out again, which must log nothing more. A
  // controller that started online never reports the offline start either.
  ConnectionDetector::Main->SetAvailable(true);
  engine.RunFor(1.0);
  ConnectionDetector::Main->SetAvailable(false);
  engine.RunFor(1.0);
  EXPECT_EQ(CountSince("Started_Online_Went_Offline"), 1);  // two events per controller at most
  EXPECT_EQ(CountSince("Started_Offline_Went_Online"), 0);
}

TEST_F(AllAdsControllerTest, TheNoInternetPanelShowsWhileOffline) {
  Start();
  controller->NoInternetCheck();
  GameObject* panel = controller->noInternetPanel.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  ConnectionDetector::Main->SetAvailable(false);
  engine.Frame();
  EXPECT_TRUE(panel->activeSelf());
  ConnectionDetector::Main->SetAvailable(true);
  engine.Frame();
  EXPECT_FALSE(panel->activeSelf());
  // Going offline a second time shows that the check keeps running after the panel has once been
  // hidden.
  ConnectionDetector::Main->SetAvailable(false);
  engine.Frame();
  EXPECT_TRUE(panel->activeSelf());
}

// --- The splash ad wait --------------------------------------------------------------

class SplashWaitTest : public AllAdsControllerTest {
 protected:
  // Runs the wait on the controller's object; returns the game seconds it took.
  double TimeWait() {
    bool ended = false;
    const double start = engine.clock().GameTime();
    double end = 0.0;
    controller->StartRoutine(Waiting(&ended, &end));
    // The limit of 60 s makes a wait that never ends fail the test instead of hanging it.
    EXPECT_TRUE(engine.RunUntil([&] { return ended; }, 60.0));
    return end - start;
  }
  // Wraps the controller's wait and notes the time inside the routine, at the moment the wait
  // returns.
  Routine Waiting(bool* ended, double* end) {
    co_await controller->WaitForAdLoading();
    *end = engine.clock().GameTime();
    *ended = true;
  }
};

struct SplashCase {
  const char* name;
  std::map<std::string, std::string> remote;
  double seconds;
};

class OfflineSplashWaitTest : public SplashWaitTest, public ::testing::WithParamInterface<SplashCase> {};

// Analytics is ready already; offline the wait adds 3 s, then the splash steps.
TEST_P(OfflineSplashWaitTest, EndsAfterTheAnalyticsSettleAndTheSplashSteps) {
  Start(GetParam().remote);
  // The connection goes only after Start, so the remote values of the case are in place when the
  // splash rules are asked.
  SetOffline();
  EXPECT_NEAR(TimeWait(), GetParam().seconds, 0.1);  // each wait ends on a frame
  EXPECT_TRUE(controller->timeFinished);
}

// Each sum starts with the 3 s settle. The app-open step adds 0.5 s and the normal wait 1 s, so
// the second case takes 3 + 0.5 + 1 = 4.5 s; the interstitial wait adds nothing to the 3 s.
const SplashCase kSplashCases[] = {
    {"normal_wait", {{"SplashAppOpen", "false"}, {"SplashInterstitial", "false"}}, 3.0 + 1.0},
    {"app_open_then_normal_wait", {{"SplashAppOpen", "true"}, {"SplashInterstitial", "false"}}, 3.0 + 0.5 + 1.0},
    {"interstitial_wait_ends_on_time_out", {{"SplashAppOpen", "false"}, {"SplashInterstitial", "true"}}, 3.0},
};

INSTANTIATE_TEST_SUITE_P(Splash, OfflineSplashWaitTest, ::testing::ValuesIn(kSplashCases),
                         [](const auto& c) { return std::string(c.param.name); });

// With everything ready the wait ends almost at once, and timeFinished stays false because it was
// not time running out that ended it.
TEST_F(SplashWaitTest, OnlineItEndsOnceTheRemoteValuesAreLoadedAndAnInterstitialIsReady) {
  Start({{"SplashAppOpen", "false"}});
  const double realStart = engine.clock().RealTime();
  TimeWait();
  EXPECT_LT(engine.clock().RealTime() - realStart, 0.2);
  EXPECT_FALSE(controller->timeFinished);
}

// An analytics service that never comes up cannot hold the loader: online the
// wait runs out after 15 s of real time, offline too, before its 3 s settle.
class DeadAnalyticsSplashWaitTest : public SplashWaitTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeadAnalyticsSplashWaitTest, IsWaitedForAtMostFifteenSecondsOfRealTime) {
  const bool online = GetParam();
  // Set before the manager is created and started, so its start-up already meets the missing
  // dependency. The steps of start-up are therefore written out here.
  sim().core().SetDependencyStatus(DependencyStatus::UnavailableMissing);
  if (online) {
    SetOnline();
  } else {
    SetOffline();
  }
  CreateManager(Defaults());
  StartUp();
  // Confirms that analytics really stayed down; otherwise the wait would end early for another
  // reason.
  ASSERT_FALSE(FirebaseManager::Main->Initialized);
  controller = engine.CreateObject("AllAdsController")->AddComponent<AllAdsController>();
  const double start = engine.clock().RealTime();
  TimeWait();
  // Without remote values neither splash rule holds: the normal 1 s wait ends it.
  const double expected = AllAdsController::kAdWaitRealTimeLimit + (online ? 0.0 : 3.0) + 1.0;
  // That makes 15 + 0 + 1 = 16 s online and 15 + 3 + 1 = 19 s offline, measured in real time like
  // the limit itself.
  EXPECT_NEAR(engine.clock().RealTime() - start, expected, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Splash, DeadAnalyticsSplashWaitTest, ::testing::Bool(),
                         [](const auto& c) { return std::string(c.param ? "online" : "offline"); });

}  // namespace
}  // namespace stunt
