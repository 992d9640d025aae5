/*
 * Covers the start-up component the manager keeps in _adMobInit: the memory check, the SDK's
 * start, the consent request and the delayed actions that follow. In own mode it starts the SDK
 * and asks for consent itself; in consent-scene mode it goes by the splash's flags and leaves the
 * SDK alone. Tests that watch the actions add them right after creating the services and before
 * running the engine, so they are in place when start-up reaches them.
 */
#include "ads/ad_mob_initialization.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ads/cmp_splash.h"
#include "ads_rig.h"

namespace stunt {
namespace {

using AdMobInitializationTest = testing::AdsFixture;

TEST(AdMobInitializationMemoryTest, BelowTheMinimumNothingStartsInEitherMode) {
  for (const bool useCmpScene : {false, true}) {
    SCOPED_TRACE(useCmpScene ? "consent-scene mode" : "own mode");
    testing::AdsRig rig;
    rig.device.SetSystemMemorySizeMb(768);
    CmpSplash::_gdprConcluded = true;
    CmpSplash::_admobInitialized = true;
    rig.GoOnline();
    // The device has 768 MB against the minimum of 1024 passed here. Consent, SDK flag and
    // connection are all in order, so the memory check alone can account for nothing starting.
    AdManager* manager = rig.CreateServices(useCmpScene, 1024);
    int actions = 0;
    manager->_adMobInit->_onInitializedEvents.push_back({0.0f, {}});
    manager->_adMobInit->_onInitializedEvents.back().Action.AddListener([&actions] { ++actions; });
    rig.engine.RunFor(5.0);
    EXPECT_FALSE(rig.log.Contains("Initializing Admob..."));
    EXPECT_EQ(rig.ads().InitializeCalls(), 0);
    EXPECT_EQ(rig.consent().UpdateRequests(), 0);
    EXPECT_FALSE(manager->_adMobInit->_gdprConcluded);
    EXPECT_EQ(actions, 0);
  }
}

TEST_F(AdMobInitializationTest, OfflineTheSdkStartsButConsentWaitsForTheConnection) {
  SetOffline();
  CreateDetector();
  AdManager* manager = CreateServices(false);
  // Still inside the 0.2 s pause that comes before the SDK is started.
  engine.RunFor(0.15);
  EXPECT_EQ(ads().InitializeCalls(), 0);
  engine.RunFor(3.0);
  EXPECT_TRUE(log.Contains("Initializing Admob..."));
  EXPECT_EQ(ads().InitializeCalls(), 1);
  EXPECT_EQ(consent().UpdateRequests(), 0);
  // The SDK has started, yet the manager keeps waiting for consent, because the consent request is
  // held back until there is a connection.
  EXPECT_FALSE(manager->_waitForGDPR());

  SetOnline();
  GoOnline();
  engine.RunFrames(5);
  EXPECT_EQ(consent().UpdateRequests(), 1);
  EXPECT_TRUE(manager->_waitForGDPR());
}

// The manager marks itself initialised through the callback, as its start-up does.
TEST_F(AdMobInitializationTest, InOwnModeTheCallbackRunsOnTheMainThreadAndTheActionsFollowInOrder) {
  // One adapter is ready and one is not, which yields both log lines below and shows that a failed
  // adapter does not hold back the callback.
  ads().SetAdapters({{"Alpha Adapter", AdapterState::Ready, ""}, {"Beta Adapter", AdapterState::NotReady, ""}});
  ads().SetInitializationLatency(1.0);
  GoOnline();
  AdManager* manager = CreateServices(false);
  AdMobInitialization* start = manager->_adMobInit.Get();
  const std::thread::id mainThread = std::this_thread::get_id();
  bool callbackOnMainThread = false;
  start->Init([&, manager] {
    callbackOnMainThread = std::this_thread::get_id() == mainThread;
    manager->_initialized = true;
  });
  std::vector<std::string> order;
  start->_onInitializedEvents.push_back({0.25f, {}});
  start->_onInitializedEvents.back().Action.AddListener([&] { order.push_back("first"); });
  start->_onInitializedEvents.push_back({0.25f, {}});
  start->_onInitializedEvents.back().Action.AddListener([&] { order.push_back("second"); });

  engine.RunFor(1.1);
  EXPECT_FALSE(manager->_initialized);  // the SDK answers 1 s after the 0.2 s pause
  EXPECT_TRUE(start->_gdprConcluded);
  // The pause of 0.2 s and the latency of 1 s put the answer at about 1.2 s, so the checks at 1.1
  // s and 1.3 s lie on either side of it.
  engine.RunFor(0.2);
  EXPECT_TRUE(manager->_initialized);
  EXPECT_TRUE(callbackOnMainThread);
  EXPECT_TRUE(log.Contains("Adapter : Alpha Adapter Initialized Successfully"));
  EXPECT_TRUE(log.Contains("Adapter : Beta Adapter Failed to Initialize"));
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(engine.RunUntil([&order] { return !order.empty(); }, 1.0));
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  // Delays add up instead of running side by side: the second action's 0.25 s begin when the first
  // has run. It is missing 0.2 s later and present at 0.3 s.
  engine.RunFor(0.2);
  EXPECT_EQ(order.size(), 1u);
  engine.RunFor(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  // A long further run shows that neither action repeats.
  engine.RunFor(5.0);
  EXPECT_EQ(order.size(), 2u);
}

// One engine at a time: each case has its own rig.
TEST(AdMobInitializationConsentSceneTest, TheAnswerIsTakenOnceAtStart) {
  struct Case {
    const char* name;
    bool concludedAtStart;
    bool actionsRun;
  };
  const std::vector<Case> cases = {{"concluded before the manager came", true, true},
                                   {"concluded only after it started", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::AdsRig rig;
    rig.GoOnline();
    CmpSplash::_admobInitialized = true;
    CmpSplash::_gdprConcluded = c.concludedAtStart;
    AdManager* manager = rig.CreateServices(true);
    int actions = 0;
    manager->_adMobInit->_onInitializedEvents.push_back({0.0f, {}});
    manager->_adMobInit->_onInitializedEvents.back().Action.AddListener([&actions] { ++actions; });
    // One frame lets the component start and read the splash's consent flag. Raising the flag on
    // the next line comes too late for the second case, whose actions then never run.
    rig.engine.Frame();
    CmpSplash::_gdprConcluded = true;
    rig.engine.RunFor(2.0);
    EXPECT_EQ(manager->_adMobInit->_gdprConcluded, c.concludedAtStart);
    EXPECT_EQ(actions, c.actionsRun ? 1 : 0);
    EXPECT_EQ(rig.ads().InitializeCalls(), 0);  // the consent scene started it
  }
}

}  // namespace
}  // namespace stunt
