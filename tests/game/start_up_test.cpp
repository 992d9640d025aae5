#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/firebase_manager.h"
#include "game/game_loader.h"
#include "platform/device/host_device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/sdk/sim_service_sdk.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "scenes/game_scenes.h"

namespace stunt {
namespace {

// The real start-up scenes, on the host device and the analytics sim.
class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() {
    Device::Install(&device);
    RegisterGameScenes(engine.catalog());
  }
  ~StartUpTest() override {
    sim().Drain();
    Device::Install(nullptr);
  }
  static SimServiceSdk& sim() { return SimServiceSdk::Default(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Frame();
      sim().Drain();
    }
  }
  bool Sent(const std::string& event) const {
    const auto names = sim().analytics().EventNames();
    return std::find(names.begin(), names.end(), event) != names.end();
  }
  GameLoader* Loader() const { return engine.FindComponent<GameLoader>(); }

  HostDevice device;
  Engine engine;
};

TEST_F(StartUpTest, FirstLaunchHoldsTheClockOnThePrivacyNoticeUntilAccepted) {
  engine.LoadScene("Loading Splash");
  Frames(3);
  GameLoader* loader = Loader();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(engine.clock().TimeScale(), 0.0f);
  EXPECT_TRUE(loader->PrivacyPolicyPanel->activeSelf());
  EXPECT_FALSE(loader->LoadingPanel->activeSelf());
  // The session was counted when the loader first became active, before acceptance.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Session), 1);
  EXPECT_TRUE(Sent("s_1_loading_screen"));

  const float heldAt = loader->fill->fillAmount();
  engine.RunFor(30.0);
  EXPECT_EQ(engine.ActiveSceneName(), "Loading Splash");
  EXPECT_FLOAT_EQ(loader->fill->fillAmount(), heldAt);
  EXPECT_LT(heldAt, 0.01f);

  loader->AcceptPrivacy();
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Privacy), 1);
  EXPECT_EQ(engine.clock().TimeScale(), 1.0f);
  EXPECT_TRUE(loader->LoadingPanel->activeSelf());
  EXPECT_FALSE(loader->PrivacyPolicyPanel->activeSelf());
  Frames(60);
  EXPECT_GT(loader->fill->fillAmount(), heldAt);
  EXPECT_TRUE(engine.RunUntil([&] { return engine.ActiveSceneName() == "Splash"; }, 30.0));
  sim().Drain();
  EXPECT_TRUE(Sent("Online_Session"));
}

TEST_F(StartUpTest, SecondLaunchSkipsTheNoticeAndCountsSessionTwo) {
  PrefStore::SetInt(PrefKeys::Privacy, 1);
  PrefStore::SetInt(PrefKeys::Session, 1);
  device.SetInternetReachability(NetworkReachability::NotReachable);
  engine.LoadScene("Loading Splash");
  Frames(2);
  EXPECT_EQ(engine.clock().TimeScale(), 1.0f);
  EXPECT_FALSE(Loader()->PrivacyPolicyPanel->activeSelf());
  EXPECT_TRUE(engine.RunUntil([&] { return engine.ActiveSceneName() == "Splash"; }, 30.0));
  sim().Drain();
  EXPECT_TRUE(Sent("s_2_loading_screen"));
  EXPECT_FALSE(Sent("s_1_loading_screen"));
  EXPECT_TRUE(Sent("Offline_Session"));
}

// The start-up waits for the splash app-open ad only while ads are on: with
// the master switch off it goes on as soon as the bar has run. (The ad SDK is
// not started here, so an app-open ad never loads and an ad wait runs to its
// 15 s limit.)
struct AdsSwitchCase {
  const char* allAds;
  bool reachedSoon;
};

class StartUpAdsSwitchTest : public StartUpTest, public ::testing::WithParamInterface<AdsSwitchCase> {};

TEST_P(StartUpAdsSwitchTest, WithAdsSwitchedOffTheStartUpWaitsForNoAd) {
  const AdsSwitchCase& c = GetParam();
  sim().remoteConfig().SetServerValue("AllAds", c.allAds);
  sim().remoteConfig().SetServerValue("SplashAppOpen", "true");
  PrefStore::SetInt(PrefKeys::Privacy, 1);
  engine.LoadScene("Loading Splash");
  while (engine.ActiveSceneName() != "Splash" && engine.clock().GameTime() < 10.0) Frames(1);
  EXPECT_EQ(engine.ActiveSceneName() == "Splash", c.reachedSoon);
}

INSTANTIATE_TEST_SUITE_P(AllAds, StartUpAdsSwitchTest,
                         ::testing::Values(AdsSwitchCase{"false", true}, AdsSwitchCase{"true", false}),
                         [](const auto& c) { return std::string("AllAds_") + c.param.allAds; });

// The console follows the build from the first scene of the chain, before
// the privacy notice and the first-run tutorial: off in a release build, on
// in a development build.
TEST_F(StartUpTest, TheConsoleFollowsTheBuildFromTheFirstScene) {
  for (const bool development : {false, true}) {
    SCOPED_TRACE(development ? "development build" : "release build");
    device.SetDevelopmentBuild(development);
    device.SetConsoleLogging(true);
    engine.LoadScene("CmpScene");
    Frames(1);
    EXPECT_EQ(device.ConsoleLogging(), development);
  }
}

TEST_F(StartUpTest, BarFillAndPercentFollowGameTime) {
  PrefStore::SetInt(PrefKeys::Privacy, 1);
  engine.LoadScene("Loading Splash");
  engine.Frame();
  GameLoader* loader = Loader();
  const float duration = loader->loadingTime;
  engine.RunFor(duration * 0.25);
  EXPECT_NEAR(loader->fill->fillAmount(), 0.25f, 0.02f);
  EXPECT_EQ(loader->percent->text, "25%");
}

TEST_F(StartUpTest, SplashGoesToTheTutorialOnAFirstRunAndToTheMenuAfter) {
  for (const int tutorial : {0, 1}) {
    PrefStore::SetInt(PrefKeys::Tutorial, tutorial);
    std::string requested;
    engine.catalog().Add("Tutorial Scene", [&](Engine&) { requested = "Tutorial Scene"; });
    engine.catalog().Add("Main Menu New", [&](Engine&) { requested = "Main Menu New"; });
    engine.LoadScene("Splash");
    engine.RunFor(9.0);
    EXPECT_EQ(requested, tutorial == 0 ? "Tutorial Scene" : "Main Menu New");
  }
}

}  // namespace
}  // namespace stunt
