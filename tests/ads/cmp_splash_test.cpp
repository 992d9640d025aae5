#include "ads/cmp_splash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads_rig.h"
#include "platform/engine/scene_catalog.h"
#include "scenes/consent_scenes.h"
#include "scenes/game_config.h"

namespace stunt {
namespace {

using Outcome = SimConsentSdk::Outcome;
using FormChoice = SimConsentSdk::FormChoice;

// The consent scene as the game registers it, followed by a "Loading Splash"
// that holds the ad services (as the game's does) and counts its builds.
class CmpSplashTest : public testing::AdsFixture {
 protected:
  CmpSplashTest() {
    // A development build keeps the console on through the consent scene's
    // debug switch, so the lines of the chain can be read.
    device.SetDevelopmentBuild(true);
    RegisterConsentScenes(engine.catalog());
    engine.catalog().Add("Loading Splash", [this](Engine& e) {
      ++loadingSplashBuilds;
      BuildAdServices(e);
    });
  }

  void StartChain() {
    engine.LoadScene(kConsentSceneName);
    engine.Frame();
  }
  bool InLoadingSplash() const { return engine.ActiveSceneName() == "Loading Splash"; }
  // Runs until "Loading Splash" is up; returns the real time it took.
  double TimeToLoadingSplash(double limit) {
    const double start = engine.clock().RealTime();
    EXPECT_TRUE(engine.RunUntil([this] { return InLoadingSplash(); }, limit));
    return engine.clock().RealTime() - start;
  }

  int loadingSplashBuilds = 0;
};

TEST_F(CmpSplashTest, WithoutAConsentRequirementTheChainMovesOnAfterThePauseAndTheRoundTrip) {
  consent().SetUpdateOutcome(Outcome::Succeeds, 0.3);
  StartChain();
  const double took = TimeToLoadingSplash(5.0);
  EXPECT_GE(took, 0.5);
  EXPECT_LT(took, 0.7);
  EXPECT_TRUE(CmpSplash::_gdprConcluded);
  EXPECT_EQ(consent().FormsShown(), 0);
  EXPECT_EQ(loadingSplashBuilds, 1);

  const std::vector<std::string> expected = {"Initializing Admob...", "GDPR Consent Status : Unknown",
                                             "GDPR Consent Status : NotRequired", "_gdprConcluded: True"};
  std::vector<int> at;
  for (const std::string& line : expected) at.push_back(LineIndex(line));
  for (size_t i = 0; i < at.size(); ++i) {
    EXPECT_GE(at[i], 0) << expected[i];
    if (i > 0) {
      EXPECT_GT(at[i], at[i - 1]) << expected[i];
    }
  }
}

// One engine at a time: each case has its own rig.
TEST(CmpSplashConsentTest, EveryAnswerMovesOnOnceAndOnlyTheFormCanKeepAdsOff) {
  struct Case {
    const char* name;
    bool regionRequiresConsent;
    Outcome update;
    FormChoice form;
    bool concluded;
    const char* errorLine;
    const char* concludedLine;
  };
  const std::vector<Case> cases = {
      {"no requirement", false, Outcome::Succeeds, FormChoice::Consents, true, nullptr, "_gdprConcluded: True"},
      {"update error", true, Outcome::Fails, FormChoice::Consents, true, "No connection", nullptr},
      {"form consents", true, Outcome::Succeeds, FormChoice::Consents, true, nullptr, "_gdprConcluded: True"},
      {"form denies", true, Outcome::Succeeds, FormChoice::Denies, false, nullptr, "_gdprConcluded: False"},
      {"form error", true, Outcome::Succeeds, FormChoice::Fails, true, "Form unavailable", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::AdsRig rig;
    rig.device.SetDevelopmentBuild(true);  // the console stays on to read the lines
    RegisterConsentScenes(rig.engine.catalog());
    int builds = 0;
    rig.engine.catalog().Add("Loading Splash", [&builds](Engine&) { ++builds; });
    rig.consent().SetRegionRequiresConsent(c.regionRequiresConsent);
    rig.consent().SetUpdateOutcome(c.update, 0.1, "No connection");
    rig.consent().SetFormChoice(c.form, 0.1, "Form unavailable");
    rig.engine.LoadScene(kConsentSceneName);
    EXPECT_TRUE(rig.engine.RunUntil([&rig] { return rig.engine.ActiveSceneName() == "Loading Splash"; }, 2.0));
    rig.engine.RunFor(12.0);  // past the time limit

    EXPECT_EQ(CmpSplash::_gdprConcluded, c.concluded);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(rig.log.CountLevel(LogLevel::Error), c.errorLine ? 1 : 0);
    if (c.errorLine) {
      EXPECT_TRUE(rig.log.Contains(c.errorLine));
    }
    EXPECT_EQ(rig.log.ContainsSubstring("_gdprConcluded: "), c.concludedLine != nullptr);
    if (c.concludedLine) {
      EXPECT_TRUE(rig.log.Contains(c.concludedLine));
    }
    // The status line after the answer, whatever it was.
    EXPECT_EQ(rig.log.Count("GDPR Consent Status : Unknown") + rig.log.Count("GDPR Consent Status : NotRequired") +
                  rig.log.Count("GDPR Consent Status : Required") + rig.log.Count("GDPR Consent Status : Obtained"),
              2);
  }
}

TEST_F(CmpSplashTest, ASilentConsentSdkIsCutOffAtTenSecondsAndALateAnswerOnlyUpdatesTheFlag) {
  consent().SetRegionRequiresConsent(true);
  consent().SetUpdateOutcome(Outcome::Succeeds, 15.0);
  consent().SetFormChoice(FormChoice::Denies);
  StartChain();
  engine.RunFor(10.0);
  EXPECT_FALSE(CmpSplash::_gdprConcluded);
  EXPECT_FALSE(InLoadingSplash());
  engine.RunFor(0.35);
  EXPECT_TRUE(CmpSplash::_gdprConcluded);
  EXPECT_TRUE(InLoadingSplash());

  engine.RunFor(6.0);  // the update answers at 15.2 s; the form denies
  EXPECT_FALSE(CmpSplash::_gdprConcluded);
  EXPECT_EQ(loadingSplashBuilds, 1);
  EXPECT_TRUE(InLoadingSplash());
}

TEST_F(CmpSplashTest, TheNextSceneIsRequestedOnceWhenTheLimitAndTheAnswerComeTogether) {
  consent().SetUpdateOutcome(Outcome::Succeeds, CmpSplash::kConsentTimeLimit);
  StartChain();
  engine.RunFor(11.0);
  EXPECT_TRUE(InLoadingSplash());
  EXPECT_EQ(loadingSplashBuilds, 1);
  EXPECT_FALSE(log.ContainsSubstring("replaces the pending load"));
  EXPECT_TRUE(CmpSplash::_gdprConcluded);
  EXPECT_TRUE(log.Contains("_gdprConcluded: True"));
}

TEST_F(CmpSplashTest, ARefusalJustBeforeTheLimitIsNotTurnedIntoConsent) {
  engine.SetAsyncLoadFrames(60);  // a slow device: the next scene takes a second to load
  consent().SetRegionRequiresConsent(true);
  consent().SetUpdateOutcome(Outcome::Succeeds, 9.7);
  consent().SetFormChoice(FormChoice::Denies);
  StartChain();
  engine.RunFor(10.5);
  EXPECT_FALSE(InLoadingSplash());  // the limit fired while the consent scene was still up
  EXPECT_TRUE(engine.RunUntil([this] { return InLoadingSplash(); }, 3.0));
  EXPECT_FALSE(CmpSplash::_gdprConcluded);
  EXPECT_EQ(loadingSplashBuilds, 1);
  EXPECT_FALSE(log.ContainsSubstring("replaces the pending load"));  // the limit asked for no second load
}

TEST_F(CmpSplashTest, TheAdapterReportListsEveryAdapterInTheSdksOrder) {
  ads().SetAdapters({{"Alpha Adapter", AdapterState::Ready, ""},
                     {"Beta Adapter", AdapterState::NotReady, "Timeout"},
                     {"Gamma Adapter", AdapterState::Ready, ""}});
  StartChain();
  engine.RunFor(0.4);
  EXPECT_TRUE(CmpSplash::_admobInitialized);
  // The report comes from the SDK's own thread while the frame goes on, so a
  // line of the main thread (the consent result) may fall between its lines;
  // the report itself keeps the SDK's order.
  const int head = LineIndex("AdMob Initialized Successfully!");
  ASSERT_GE(head, 0);
  const int alpha = LineIndex("Adapter : Alpha Adapter Initialized Successfully");
  const int beta = LineIndex("Adapter : Beta Adapter Failed to Initialize");
  const int gamma = LineIndex("Adapter : Gamma Adapter Initialized Successfully");
  EXPECT_GT(alpha, head);
  EXPECT_GT(beta, alpha);
  EXPECT_GT(gamma, beta);
  ASSERT_GE(beta, 0);
  EXPECT_EQ(log.Lines()[static_cast<size_t>(beta)].level, LogLevel::Warning);
}

TEST_F(CmpSplashTest, AnSdkThatNeverCompletesDoesNotHoldTheGameUp) {
  ads().SetInitializationCompletes(false);
  StartChain();
  TimeToLoadingSplash(2.0);
  engine.RunFor(30.0);
  EXPECT_FALSE(CmpSplash::_admobInitialized);
  EXPECT_FALSE(log.Contains("AdMob Initialized Successfully!"));
  EXPECT_EQ(ads().InitializeCalls(), 1);
}

// In consent-scene mode the start-up child of the ad manager (built in
// "Loading Splash") takes the answer once; a refusal keeps the after-start
// actions from ever running, even with the SDK up and the device online.
TEST_F(CmpSplashTest, ARefusalKeepsTheAdManagerClosedForTheRun) {
  consent().SetRegionRequiresConsent(true);
  consent().SetFormChoice(FormChoice::Denies);
  GoOnline();
  StartChain();
  TimeToLoadingSplash(2.0);
  AdManager* manager = AdManager::Main;
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->_adMobInit);
  int actions = 0;
  manager->_adMobInit->_onInitializedEvents.push_back({0.0f, {}});
  manager->_adMobInit->_onInitializedEvents.back().Action.AddListener([&actions] { ++actions; });
  engine.RunFor(5.0);
  EXPECT_TRUE(CmpSplash::_admobInitialized);
  EXPECT_FALSE(manager->_adMobInit->_gdprConcluded);
  EXPECT_FALSE(manager->_waitForGDPR());
  EXPECT_EQ(actions, 0);
}

TEST_F(CmpSplashTest, WithConsentTheAfterStartActionsRunOnceEverythingIsThere) {
  GoOnline();
  StartChain();
  TimeToLoadingSplash(2.0);
  AdManager* manager = AdManager::Main;
  ASSERT_NE(manager, nullptr);
  std::vector<double> ranAt;
  auto& events = manager->_adMobInit->_onInitializedEvents;
  events.clear();  // only this test's reactions, not the configured loads
  events.push_back({0.5f, {}});
  events.back().Action.AddListener([&] { ranAt.push_back(engine.clock().GameTime()); });
  events.push_back({1.0f, {}});
  events.back().Action.AddListener([&] { ranAt.push_back(engine.clock().GameTime()); });
  const double start = engine.clock().GameTime();
  engine.RunFor(3.0);
  EXPECT_TRUE(manager->_waitForGDPR());
  EXPECT_TRUE(manager->_waitForInitialization());
  ASSERT_EQ(ranAt.size(), 2u);
  EXPECT_GE(ranAt[0] - start, 0.5 - 1e-9);
  EXPECT_LT(ranAt[0] - start, 0.7);
  EXPECT_GE(ranAt[1] - ranAt[0], 1.0 - 1e-9);
  EXPECT_LT(ranAt[1] - ranAt[0], 1.1);
}

// With start-up left to the ad manager's child, the consent scene only hands
// over; the child then starts the SDK and asks for consent itself.
TEST_F(CmpSplashTest, InOwnModeTheConsentSceneOnlyHandsOver) {
  nlohmann::json config = GameConfig::Data();
  config["ads"]["use_cmp_scene"] = false;
  const std::string path = ::testing::TempDir() + "cmp_splash_own_mode.json";
  std::ofstream(path) << config.dump();
  struct RestoreConfig {
    ~RestoreConfig() {
      std::string ignored;
      GameConfig::Load(GameConfig::DefaultPath(), &ignored);
    }
  } restore;
  std::string error;
  ASSERT_TRUE(GameConfig::Load(path, &error)) << error;

  GoOnline();
  StartChain();
  const double took = TimeToLoadingSplash(2.0);
  EXPECT_LT(took, 0.4);
  EXPECT_FALSE(log.Contains("Initializing Admob..."));
  EXPECT_EQ(ads().InitializeCalls(), 0);
  EXPECT_EQ(consent().UpdateRequests(), 0);

  AdManager* manager = AdManager::Main;
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->_useCmpScene);
  engine.RunFor(1.0);
  EXPECT_TRUE(log.Contains("Initializing Admob..."));
  EXPECT_EQ(ads().InitializeCalls(), 1);
  EXPECT_EQ(consent().UpdateRequests(), 1);
  EXPECT_TRUE(manager->_waitForGDPR());
  EXPECT_FALSE(CmpSplash::_admobInitialized);
}

}  // namespace
}  // namespace stunt
