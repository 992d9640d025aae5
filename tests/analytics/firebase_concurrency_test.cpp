#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "analytics/firebase_manager.h"
#include "firebase_fixture.h"

namespace stunt {
namespace {

using Names = std::vector<std::string>;

// These run under ThreadSanitizer in CI: the SDK completes start-up on its
// worker while the main thread keeps logging and reading.
class FirebaseConcurrencyTest : public testing::FirebaseFixture {};

TEST(FirebaseConcurrencyRoundsTest, EventsLoggedDuringTheFlushGoOutOnceInOrder) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    testing::FirebaseRig rig;
    rig.sim().HoldCompletions();
    FirebaseManager* manager = rig.CreateManager();
    rig.engine.Frame();

    Names expected;
    auto logNext = [&] {
      expected.push_back("e" + std::to_string(expected.size()));
      manager->LogEvent(expected.back());
    };
    for (int i = 0; i < 2000; ++i) logNext();
    rig.sim().ReleaseCompletions();
    // Keep logging while the worker flushes, and a while after it is done.
    int afterInitialized = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (afterInitialized < 200 && std::chrono::steady_clock::now() < giveUp) {
      logNext();
      if (manager->Initialized) ++afterInitialized;
    }
    rig.sim().Drain();

    ASSERT_TRUE(manager->Initialized);
    EXPECT_EQ(rig.sim().analytics().EventNames(), expected);
    EXPECT_TRUE(manager->OfflineEvents().empty());
  }
}

TEST_F(FirebaseConcurrencyTest, DataLoadedPublishesTheStore) {
  sim().remoteConfig().SetServerValues({{"AllAds", "false"}, {"Interstitial_time", "45"}});
  sim().SetLatency(std::chrono::milliseconds(1));
  FirebaseManager* manager = CreateManager({{"AllAds", "true", DefaultValue::ValueType::Bool}});
  engine.Frame();
  // Poll as the placement rules do, reading through the guarded form meanwhile.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int64_t interval = 0;
  while (!manager->dataLoaded && std::chrono::steady_clock::now() < giveUp) {
    if (manager->Initialized) manager->TryGetLong("Interstitial_time", interval);
  }
  ASSERT_TRUE(manager->dataLoaded);
  log.Clear();
  EXPECT_FALSE(manager->GetBool("AllAds"));
  EXPECT_EQ(manager->GetLong("Interstitial_time"), 45);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

TEST(FirebaseConcurrencyTeardownTest, CompletionsAfterTheManagerIsGoneDoNothing) {
  SimServiceSdk& sim = SimServiceSdk::Default();
  auto engine = std::make_unique<Engine>();
  sim.HoldCompletions();
  engine->CreateObject("Firebase")->AddComponent<FirebaseManager>();
  engine->Frame();
  engine.reset();  // the manager goes with the dependency check still pending

  LogCapture lines;
  sim.ReleaseCompletions();
  sim.Drain();
  EXPECT_FALSE(lines.Contains("Firebase Initialized"));
  EXPECT_EQ(sim.analytics().CollectionEnabled(), std::nullopt);
  EXPECT_EQ(FirebaseManager::Main, nullptr);
}

}  // namespace
}  // namespace stunt
