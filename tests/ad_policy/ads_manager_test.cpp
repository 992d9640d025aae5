/*
 * Checks the ad facade against a simulated ad network: which ad takes the screen, which callbacks
 * run and which analytics events are logged. A test chooses how each ad format behaves, calls
 * Start, makes a request and lets simulated time run until the ad has played. When no video is
 * loaded, a rewarded interstitial is expected at once, and failing that an interstitial after the
 * overlay delay. The last group pauses and resumes the application to try the app-open ad and the
 * conditions that hold it back.
 */
#include "ad_policy/ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad_policy/all_ads_controller.h"
#include "ads/connection_detector.h"
#include "policy_rig.h"

namespace stunt {
namespace {

using testing::PolicyTest;
using Strings = std::vector<std::string>;

class AdsManagerTest : public PolicyTest {
 protected:
  // A video that plays out its plan (1 s) and the frames that deliver it.
  void Watch() { engine.RunFor(1.5); }
  // The overlay delay, the show and its plan.
  void WatchDelayed() { engine.RunFor(facade->adLoadingWait + 1.6); }
  // Takes the connection away after Start, so the ads were requested while still online.
  void GoDark() { ConnectionDetector::Main->SetAvailable(false); }
};

TEST_F(AdsManagerTest, WithTheMasterSwitchOffNothingIsLoggedShownOrGranted) {
  Start({{"AllAds", "false"}});
  Counter granted;
  facade->ShowRewarded(-1, true, nullptr, nullptr, nullptr, granted.Count());
  facade->ShowInterstitial(-1, true, nullptr, nullptr, nullptr, "default");
  // Leaves time for a show that is merely delayed, so a late ad or reward would be noticed too.
  engine.RunFor(5.0);
  EXPECT_EQ(granted.runs, 0);
  EXPECT_EQ(FullScreenShows(), 0u);
  EXPECT_EQ(EventsSince(), Strings{});
  // Nor does the facade load an app-open ad at start-up.
  EXPECT_EQ(ads().RequestsFor("stunt-ramps-app-open-high").size(), 0u);
}

TEST_F(AdsManagerTest, OfflineRequestsLogTheirOfflineEventsAndRunNoAction) {
  Start();
  GoDark();
  // One counter stands behind every callback, so the single check for zero at the end covers them
  // all.
  Counter ran;
  facade->ShowInterstitial(-1, true, ran.Count(), ran.Count(), ran.Count(), "default");
  EXPECT_EQ(EventsSince(), (Strings{"interstitial_call", "offline_interstitial_call"}));
  // Moves the starting point of EventsSince, so the second list holds the events of the rewarded
  // request alone.
  Mark();
  facade->ShowRewarded(-1, true, ran.Count(), ran.Count(), ran.Count(), ran.Count());
  EXPECT_EQ(EventsSince(), (Strings{"Game_RVD_Offline_Click", "rewarded_click", "offline_rewarded_click"}));
  engine.RunFor(5.0);
  EXPECT_EQ(ran.runs, 0);
  EXPECT_EQ(FullScreenShows(), 0u);
}

TEST_F(AdsManagerTest, AWatchedVideoShowsAtOnceAndGrantsOnce) {
  Start();
  ASSERT_TRUE(facade->Check_Rewarded_Available());
  Counter granted;
  // Of the actions passed here the last is the reward; the tests below use the fourth argument for
  // the close and the fifth for a failed show.
  facade->ShowRewarded(-1, true, nullptr, nullptr, nullptr, granted.Count());
  EXPECT_EQ(ShowCount(AdFormat::Rewarded), 1u);  // at once, no overlay
  EXPECT_FALSE(OverlayUp());
  // The reward must wait for the video to play out; showing it is not enough.
  EXPECT_EQ(granted.runs, 0);
  Watch();
  EXPECT_EQ(granted.runs, 1);
  EXPECT_EQ(EventsSince(),
            (Strings{"Game_RVD_Online_Click", "Game_RVD_Online_Unq_Click", "rewarded_click", "online_rewarded_click",
                     "default_rewarded_state", "main_rewarded", "main_rewarded_showed", "main_rewarded_close"}));
}

TEST_F(AdsManagerTest, AVideoClosedEarlyGrantsNothing) {
  // The mode is set before Start, so it already holds for the first ad that gets loaded.
  ads().SetMode(AdFormat::Rewarded, SimAdNetworkSdk::Mode::CloseEarly);
  Start();
  Counter granted, closed;
  facade->ShowRewarded(-1, true, nullptr, closed.Count(), nullptr, granted.Count());
  Watch();
  EXPECT_EQ(closed.runs, 1);
  EXPECT_EQ(granted.runs, 0);
}

TEST_F(AdsManagerTest, WithoutAVideoARewardedInterstitialPlaysAtOnceWithTheVideoEventsAndGrants) {
  ads().SetMode(AdFormat::Rewarded, SimAdNetworkSdk::Mode::NoFill);
  Start();
  ASSERT_FALSE(facade->Check_Rewarded_Available());
  ASSERT_TRUE(facade->WouldShowRewarded());
  Counter granted, closed;
  facade->ShowRewarded(-1, true, nullptr, closed.Count(), nullptr, granted.Count());
  EXPECT_EQ(ShowCount(AdFormat::RewardedInterstitial), 1u);  // at once, no overlay
  EXPECT_FALSE(OverlayUp());
  Watch();
  EXPECT_EQ(granted.runs, 1);
  EXPECT_EQ(closed.runs, 1);
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 0u);
  EXPECT_EQ(EventsSince(), (Strings{"Game_RVD_Online_Click", "Game_RVD_Online_Unq_Click", "rewarded_click",
                                    "online_rewarded_click", "default_rewarded_state", "main_rewarded_interstitial",
                                    "main_rewarded_interstitial_showed", "main_rewarded_interstitial_close"}));
}

TEST_F(AdsManagerTest, ARewardedInterstitialThatFailsToShowReportsItAndRequestsAnInterstitialInstead) {
  ads().SetMode(AdFormat::Rewarded, SimAdNetworkSdk::Mode::NoFill);
  ads().SetMode(AdFormat::RewardedInterstitial, SimAdNetworkSdk::Mode::FailShow);
  Start();
  Counter failed, granted;
  facade->ShowRewarded(-1, true, nullptr, nullptr, failed.Count(), granted.Count());
  // Long enough for the failure to arrive and the replacement to be requested. The interstitial
  // itself comes after the overlay delay, which WatchDelayed covers.
  engine.RunFor(0.2);
  EXPECT_EQ(failed.runs, 1);
  EXPECT_EQ(CountSince("main_rewarded_interstitial_failed"), 1);
  EXPECT_EQ(CountSince("interstitial_call"), 1);
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 1u);
  EXPECT_EQ(granted.runs, 1);  // the stand-in pays when it closes
}

TEST_F(AdsManagerTest, WithoutAVideoAReadyInterstitialStandsInAndGrantsWhenItCloses) {
  ads().SetMode(AdFormat::Rewarded, SimAdNetworkSdk::Mode::NoFill);
  ads().SetMode(AdFormat::RewardedInterstitial, SimAdNetworkSdk::Mode::NoFill);
  Start();
  ASSERT_FALSE(facade->Check_Rewarded_Available());
  // Both callbacks write into one list because their order matters: the close action has to run
  // before the reward.
  Strings order;
  facade->ShowRewarded(
      -1, true, nullptr, [&] { order.push_back("close"); }, nullptr, [&] { order.push_back("grant"); });
  EXPECT_TRUE(OverlayUp());
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 0u);  // after the overlay delay
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 1u);
  EXPECT_EQ(order, (Strings{"close", "grant"}));
  EXPECT_EQ(CountSince("main_interstitial_showed"), 1);
}

// The same fallback as for a rewarded interstitial that fails: the failure is reported once, and
// the reward is still paid, by the interstitial that replaces the video.
TEST_F(AdsManagerTest, AVideoThatFailsToShowReportsItAndRequestsAnInterstitialInstead) {
  ads().SetMode(AdFormat::Rewarded, SimAdNetworkSdk::Mode::FailShow);
  Start();
  Counter failed, granted;
  facade->ShowRewarded(-1, true, nullptr, nullptr, failed.Count(), granted.Count());
  engine.RunFor(0.2);
  EXPECT_EQ(failed.runs, 1);
  EXPECT_EQ(CountSince("main_rewarded_failed"), 1);
  EXPECT_EQ(CountSince("interstitial_call"), 1);
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 1u);
  EXPECT_EQ(granted.runs, 1);  // the stand-in pays when it closes
}

// The first request would show 1.0 s after the start, the second, made at 0.5 s, at 1.5 s. A show
// 1.0 s after the second request therefore proves that the first was dropped and the delay began
// again. The dropped request's action must not run either.
TEST_F(AdsManagerTest, ASecondInterstitialWithinTheOverlayDelayReplacesTheFirst) {
  Start();
  facade->adLoadingWait = 1.0f;
  Counter first, second;
  facade->ShowInterstitial(-1, true, first.Count(), nullptr, nullptr, "default");
  engine.RunFor(0.5);
  facade->ShowInterstitial(-1, true, second.Count(), nullptr, nullptr, "default");
  const double secondAt = engine.clock().RealTime();
  engine.RunUntil([] { return ShowCount(AdFormat::Interstitial) > 0; }, 3.0);
  EXPECT_NEAR(engine.clock().RealTime() - secondAt, 1.0, 0.05);
  // The run stopped on the frame of the show, so 1.9 s and then 2.1 s lie on both sides of the
  // moment the overlay goes.
  engine.RunFor(1.9);
  EXPECT_TRUE(OverlayUp());  // until 2 s after the show
  engine.RunFor(0.2);
  EXPECT_FALSE(OverlayUp());
  EXPECT_EQ(ShowCount(AdFormat::Interstitial), 1u);
  EXPECT_EQ(first.runs, 0);
  EXPECT_EQ(second.runs, 1);
}

TEST_F(AdsManagerTest, TheUniqueClickEventComesOncePerThreeSecondsOfGameTime) {
  Start();
  ads().SetMode(AdFormat::Rewarded, SimAdNetworkSdk::Mode::NoFill);
  // Calls the event method directly, so no ad plays and its time and events stay out of the count.
  const auto click = [this] { facade->RVD_OnlineOffline_Events(); };
  click();
  engine.RunFor(1.0);
  click();
  EXPECT_EQ(CountSince("Game_RVD_Online_Click"), 2);
  EXPECT_EQ(CountSince("Game_RVD_Online_Unq_Click"), 1);
  // The clicks fall at 0, 1 and 4 s. The one at 1 s is inside the window opened at 0 and logs the
  // plain event only; the one at 4 s is past it and counts as unique again.
  engine.RunFor(3.0);
  click();
  EXPECT_EQ(CountSince("Game_RVD_Online_Click"), 3);
  EXPECT_EQ(CountSince("Game_RVD_Online_Unq_Click"), 2);
  // With the clock stopped the window does not run out.
  engine.clock().SetTimeScale(0.0f);
  engine.RunFor(10.0);
  click();
  EXPECT_EQ(CountSince("Game_RVD_Online_Unq_Click"), 2);
  engine.clock().SetTimeScale(1.0f);
}

// --- App open -----------------------------------------------------------------------

class ReturnToAppTest : public AdsManagerTest {
 protected:
  // A frame runs after each switch, so that leaving and returning are handled as two separate
  // events.
  void Return() {
    engine.SetApplicationPaused(true);
    engine.Frame();
    engine.SetApplicationPaused(false);
    engine.Frame();
  }
};

TEST_F(ReturnToAppTest, ShowsTheAppOpenAdWhenTheGateIsOpenAndRestartsTheInterval) {
  Start();
  // Without a loaded ad and a visible banner to begin with, the checks below would say nothing
  // about the return.
  ASSERT_TRUE(facade->IsAppOpenAvailable(AD_TYPE::ADMOB));
  controller->ShowBanner(AllAdsController::kBottomBanner);
  ASSERT_TRUE(BannerVisible(kBanner));
  Return();
  EXPECT_FALSE(BannerVisible(kBanner));  // hidden at once, before the overlay delay
  EXPECT_EQ(ShowCount(AdFormat::AppOpen), 0u);
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::AppOpen), 1u);
  EXPECT_FALSE(AllAdsController::InterstitialTimerAdShouldShow);  // the close restarted the interval
  EXPECT_TRUE(BannerVisible(kBanner));                            // back after the close
}

// Each value spoils one condition for the app-open ad, so a missing ad can be put down to that
// condition.
enum class Refusal { GateClosed, AppStateSwitch, VideoOnScreen, RemoteNotLoaded };

class ReturnToAppRefusalTest : public ReturnToAppTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReturnToAppRefusalTest, ShowsNoAppOpenAd) {
  Start();
  switch (GetParam()) {
    case Refusal::GateClosed:
      AllAdsController::InterstitialTimerAdShouldShow = false;
      break;
    case Refusal::AppStateSwitch:
      controller->Check_app_state_change_bool();
      break;
    case Refusal::VideoOnScreen:
      // The video runs for 1 s and Return takes two frames, so it is still on screen when the
      // application comes back.
      facade->ShowRewarded(-1, true, nullptr, nullptr, nullptr, nullptr);
      break;
    case Refusal::RemoteNotLoaded:
      FirebaseManager::Main->dataLoaded = false;
      break;
  }
  Return();
  // Waits out the overlay delay and a whole show, so that an ad which is only late would fail the
  // test.
  WatchDelayed();
  EXPECT_EQ(ShowCount(AdFormat::AppOpen), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rules, ReturnToAppRefusalTest,
                         ::testing::Values(Refusal::GateClosed, Refusal::AppStateSwitch, Refusal::VideoOnScreen,
                                           Refusal::RemoteNotLoaded));

TEST_F(ReturnToAppTest, TheAppStateSwitchClearsItselfAfterThreeSeconds) {
  Start();
  controller->Check_app_state_change_bool();
  // 2.9 s and then 3.1 s bracket the three seconds.
  engine.RunFor(2.9);
  EXPECT_TRUE(controller->app_state_change_check);
  engine.RunFor(0.2);
  EXPECT_FALSE(controller->app_state_change_check);
}

}  // namespace
}  // namespace stunt
