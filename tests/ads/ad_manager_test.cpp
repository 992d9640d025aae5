/*
 * Checks the manager's own rules without going through the ad wrappers: when the gate opens, when
 * an app-open ad may show, which flag counts as initialised, and how results and reloads are
 * timed. The fixture builds a manager in consent-scene mode, and the tests set its flags directly
 * and step the engine around each deadline. ReloadTest adds a scheduled reload with two counters,
 * because a reload that comes due either runs or is queued while its reset runs.
 */
#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ads/cmp_splash.h"
#include "ads_rig.h"

namespace stunt {
namespace {

class AdManagerTest : public testing::AdsFixture {
 protected:
  AdManagerTest() : manager(CreateServices(/*useCmpScene=*/true)) {}

  AdManager* manager;
};

TEST_F(AdManagerTest, TheGateNeedsBothTheConnectionAndTheInitialisedSdk) {
  EXPECT_FALSE(manager->CanShowAd());  // no detector at all
  ConnectionDetector* detector = GoOnline();
  EXPECT_FALSE(manager->CanShowAd());
  manager->_initialized = true;
  EXPECT_TRUE(manager->CanShowAd());

  // It closes with the connection and opens again with it.
  SetOffline();
  engine.Frame();
  EXPECT_FALSE(manager->CanShowAd());
  SetOnline();
  // The detector is given a few frames to report the connection again before the gate is read.
  engine.RunFrames(3);
  EXPECT_TRUE(detector->Available());
  EXPECT_TRUE(manager->CanShowAd());
}

TEST_F(AdManagerTest, AnAppOpenAdWaitsOnlyForTheOtherFullScreenFormats) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop raise and lower each flag on the same manager.
    bool AdManager::*flag;
    bool canShowAppOpen;
  };
  const std::vector<Case> cases = {
      {"rewarded on screen", &AdManager::RewardedAdActive, false},
      {"interstitial on screen", &AdManager::InterstitialAdActive, false},
      {"rewarded interstitial on screen", &AdManager::RewardedInterstitialAdActive, false},
      {"app open on screen", &AdManager::AppOpenAdActive, true},
  };
  EXPECT_TRUE(manager->CanShowAppOpenAd());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->*c.flag = true;
    EXPECT_EQ(manager->CanShowAppOpenAd(), c.canShowAppOpen);
    // Lowered before the next case, so that a refusal there can be put down to one flag.
    manager->*c.flag = false;
    EXPECT_TRUE(manager->CanShowAppOpenAd());
  }
}

TEST_F(AdManagerTest, AppOpenAdActiveClearsHalfASecondOfGameTimeAfterTheReset) {
  manager->AppOpenAdActive = true;
  manager->ResetAppOpenAd();
  // The checks at 0.45 s and 0.55 s bracket the half second. Until it has passed the flag stays
  // up, though it does not block another app-open ad.
  engine.RunFor(0.45);
  EXPECT_TRUE(manager->AppOpenAdActive);
  EXPECT_TRUE(manager->CanShowAppOpenAd());
  engine.RunFor(0.1);
  EXPECT_FALSE(manager->AppOpenAdActive);
}

TEST_F(AdManagerTest, WaitConditionsFollowTheConfiguredMode) {
  // Consent-scene mode: the splash's flag, whatever _initialized says.
  manager->_initialized = true;
  EXPECT_FALSE(manager->_waitForInitialization());
  CmpSplash::_admobInitialized = true;
  EXPECT_TRUE(manager->_waitForInitialization());

  // Own mode: _initialized.
  manager->_useCmpScene = false;
  manager->_initialized = false;
  // The splash's flag is still true from the lines above, so a false answer shows that own mode no
  // longer reads it.
  EXPECT_FALSE(manager->_waitForInitialization());
  manager->_initialized = true;
  EXPECT_TRUE(manager->_waitForInitialization());

  // Consent: the start-up child's flag.
  ASSERT_TRUE(manager->_adMobInit);
  EXPECT_FALSE(manager->_waitForGDPR());
  manager->_adMobInit->_gdprConcluded = true;
  EXPECT_TRUE(manager->_waitForGDPR());
}

TEST_F(AdManagerTest, AResultRunsOnTheMainThreadInTheNextFrame) {
  int runs = 0;
  manager->BroadcastAdResult([&runs] { ++runs; });
  // A null result is dropped without being posted, which is why the executor counts one post for
  // two calls.
  manager->BroadcastAdResult(nullptr);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ads().ExecutorPosts(), 1);
  engine.Frame();
  EXPECT_EQ(runs, 1);
  engine.RunFrames(3);
  EXPECT_EQ(runs, 1);
}

TEST_F(AdManagerTest, AnAdRequestCarriesTheCollapsibleExtraOnlyWhenAsked) {
  struct Case {
    bool collapsible;
    std::map<std::string, std::string> extras;
  };
  const std::vector<Case> cases = {{true, {{"collapsible", "bottom"}}}, {false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collapsible);
    int requested = 0;
    // The callback is not run inside the call; like an ad result it waits for the next frame.
    const AdRequest request = manager->GenerateAdRequest(c.collapsible, [&requested] { ++requested; });
    EXPECT_EQ(request.extras, c.extras);
    EXPECT_EQ(requested, 0);
    engine.Frame();
    EXPECT_EQ(requested, 1);

    // The request reaches the network with exactly those extras.
    const std::string unit = c.collapsible ? "banner-collapsible" : "banner-plain";
    ads().RequestAd(AdFormat::Banner, unit, request, nullptr);
    ASSERT_EQ(ads().RequestsFor(unit).size(), 1u);
    EXPECT_EQ(ads().RequestsFor(unit)[0].extras, c.extras);
  }
}

class ReloadTest : public AdManagerTest {
 protected:
  // Coming due with the gate open raises reloads; coming due with it closed raises resets and
  // leaves the reload in the queue. The handle is kept for the test that stops it.
  void Schedule(float delay) {
    handle = manager->ReloadAd(
        delay, [this] { ++reloads; }, [this] { ++resets; });
  }
  RoutineHandle handle;
  int reloads = 0;
  int resets = 0;
};

TEST_F(ReloadTest, WithTheGateOpenTheReloadRunsWhenItComesDue) {
  GoOnline();
  manager->_initialized = true;
  Schedule(2.0f);
  engine.RunFor(1.9);
  EXPECT_EQ(reloads, 0);
  engine.RunFor(0.2);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(resets, 0);
  EXPECT_TRUE(manager->_adLoadRequests.empty());
}

TEST_F(ReloadTest, ComingDueOfflineQueuesTheReloadAndRunsTheResetAtOnce) {
  GoOnline();
  manager->_initialized = true;
  Schedule(2.0f);
  engine.RunFor(1.0);
  // The gate is open when the reload is scheduled and closes halfway through its 2 s, so the
  // outcome shows that the gate is read at the due time and not at scheduling.
  SetOffline();
  engine.RunFor(1.1);
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(resets, 1);
  ASSERT_EQ(manager->_adLoadRequests.size(), 1u);

  // The queued step is the reload itself, for the manager's drain to replay.
  manager->_adLoadRequests.front()();
  EXPECT_EQ(reloads, 1);
  // The reset ran when the reload was queued and must not run again with the replay.
  EXPECT_EQ(resets, 1);
}

TEST_F(ReloadTest, ComingDueBeforeInitialisationQueuesToo) {
  GoOnline();
  // _initialized is left false, so the gate is closed although the device is online.
  Schedule(0.5f);
  engine.RunFor(0.6);
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(manager->_adLoadRequests.size(), 1u);
}

TEST_F(ReloadTest, AStoppedReloadNeverRuns) {
  GoOnline();
  manager->_initialized = true;
  Schedule(1.0f);
  ASSERT_TRUE(handle);
  manager->StopReloading(handle);
  // Stopping with an empty handle has to pass as a call without effect.
  manager->StopReloading(RoutineHandle{});
  engine.RunFor(2.0);
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(resets, 0);
  EXPECT_TRUE(manager->_adLoadRequests.empty());
}

TEST_F(ReloadTest, AReloadWithoutItsStepIsRefusedWithAnError) {
  // With no step to run, the call returns an empty handle and schedules nothing, so even the reset
  // stays silent once the delay has passed.
  const RoutineHandle none = manager->ReloadAd(1.0f, nullptr, [this] { ++resets; });
  EXPECT_FALSE(none);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  engine.RunFor(2.0);
  EXPECT_EQ(resets, 0);
}

TEST_F(AdManagerTest, ASecondManagerRemovesItsOwnObjectAndMainSurvivesSceneLoads) {
  // Held through a Ref because the object is gone after the next frame; a raw pointer would
  // dangle, while the Ref reads as null.
  const Ref<GameObject> second(CreateServices(false)->gameObject());
  engine.Frame();
  EXPECT_TRUE(second.IsNull());
  EXPECT_EQ(AdManager::Main, manager);
  EXPECT_EQ(manager->gameObject()->SceneId(), Engine::kDontDestroySceneId);
}

}  // namespace
}  // namespace stunt
