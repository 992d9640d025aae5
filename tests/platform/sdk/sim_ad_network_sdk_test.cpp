/*
 * Checks the request side of the simulated ad SDK: when an answer falls due, on which thread it
 * runs, which fill rule decides it and what is recorded. Tests steer the shared SDK object, make a
 * call, then advance the engine, since answers are delivered from its frames and not inside the
 * call. With the main-thread option off, a callback runs on the SDK's own thread and the following
 * frame waits for it. The last test shows that a new Engine brings the SDK back to its defaults.
 */
#include "platform/sdk/sim_ad_network_sdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"

namespace stunt {
namespace {

using Fill = SimAdNetworkSdk::Fill;

// The fixture needs no reset of its own: each test builds a new Engine, and that clears the
// steering, records and pending answers left by the test before.
class SimAdNetworkSdkTest : public ::testing::Test {
 protected:
  static SimAdNetworkSdk& sim() { return SimAdNetworkSdk::Default(); }

  // Requests one ad and keeps the answer.
  std::optional<AdResponse>& Request(AdFormat format, const std::string& unit, AdRequest request = {}) {
    // A deque keeps references to its elements valid when more are added at the end, so a test can
    // hold several answers at once. The callback finds its slot by index.
    answers.emplace_back();
    const size_t slot = answers.size() - 1;
    sim().RequestAd(format, unit, request, [this, slot](const AdResponse& r) { answers[slot] = r; });
    return answers[slot];
  }

  Engine engine;
  std::deque<std::optional<AdResponse>> answers;
};

TEST_F(SimAdNetworkSdkTest, StartReportsTheSteeredAdaptersAfterItsLatencyOrNever) {
  sim().SetAdapters({{"A", AdapterState::Ready, ""}, {"B", AdapterState::NotReady, "timeout"}});
  sim().SetInitializationLatency(0.5);
  std::vector<InitializationStatus> reports;
  sim().Initialize([&reports](const InitializationStatus& s) { reports.push_back(s); });
  // Stops just short of the 0.5 s latency; the next 0.1 s carries the clock to 0.55 s and past it.
  engine.RunFor(0.45);
  EXPECT_TRUE(reports.empty());
  engine.RunFor(0.1);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].adapters.size(), 2u);
  EXPECT_EQ(reports[0].adapters[0].name, "A");
  EXPECT_EQ(reports[0].adapters[1].state, AdapterState::NotReady);

  // Initialization that does not complete is still counted as a call, but it queues nothing: a
  // minute later there is neither a new report nor a pending answer.
  sim().SetInitializationCompletes(false);
  sim().Initialize([&reports](const InitializationStatus& s) { reports.push_back(s); });
  engine.RunFor(60.0);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(sim().InitializeCalls(), 2);
  EXPECT_EQ(sim().PendingAnswers(), 0u);
}

TEST_F(SimAdNetworkSdkTest, TheMainThreadOptionDecidesWhereAnswersRun) {
  const std::thread::id mainThread = std::this_thread::get_id();
  for (const bool onMainThread : {false, true}) {
    SCOPED_TRACE(onMainThread ? "option on" : "option off");
    sim().SetRaiseAdEventsOnMainThread(onMainThread);
    // Empty means that the callback has not run, which a plain thread id could not express as
    // clearly.
    std::optional<std::thread::id> ranOn;
    bool onSdkThread = false;
    sim().Initialize([&](const InitializationStatus&) {
      ranOn = std::this_thread::get_id();
      onSdkThread = sim().OnSdkThread();
    });
    EXPECT_FALSE(ranOn);  // never inside the call
    engine.Frame();
    engine.Frame();  // the SDK's thread is done by the start of the next frame
    ASSERT_TRUE(ranOn);
    EXPECT_EQ(*ranOn == mainThread, onMainThread);
    EXPECT_EQ(onSdkThread, !onMainThread);
  }
}

TEST_F(SimAdNetworkSdkTest, AnAnswerOffTheMainThreadRunsWhileTheFrameGoesOnAndHandsOverInOrder) {
  sim().SetRaiseAdEventsOnMainThread(false);
  // The answer waits on the SDK's thread until the frame that delivered it has
  // moved on: were the frame waiting for it, this would never return.
  std::atomic<bool> frameWentOn{false};
  std::vector<std::string> ran;
  sim().Initialize([&](const InitializationStatus&) {
    while (!frameWentOn.load()) std::this_thread::yield();
    // Both actions are queued from the SDK's thread and run on the main thread in a later frame,
    // in the order they were queued.
    sim().ExecuteOnMainThread([&ran] { ran.push_back("first"); });
    sim().ExecuteOnMainThread([&ran] { ran.push_back("second"); });
  });
  engine.Frame();
  // The flag must be set before the next frame, because that frame waits for the SDK's thread,
  // which is itself waiting for the flag.
  frameWentOn.store(true);
  EXPECT_TRUE(ran.empty());
  engine.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SimAdNetworkSdkTest, TheExecutorRunsItsActionsInTheNextFrameFromAnyThread) {
  std::vector<std::string> ran;
  sim().ExecuteOnMainThread([&ran] { ran.push_back("main"); });
  std::thread other([&ran] { sim().ExecuteOnMainThread([&ran] { ran.push_back("other"); }); });
  // Joining before the frame makes sure both actions are queued by then; "main" was queued before
  // the thread existed, so the order is fixed.
  other.join();
  EXPECT_TRUE(ran.empty());
  engine.Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"main", "other"}));
  EXPECT_EQ(sim().ExecutorPosts(), 2);
}

TEST_F(SimAdNetworkSdkTest, EveryRequestIsRecordedWithItsUnitAndExtras) {
  AdRequest collapsible;
  collapsible.extras["collapsible"] = "bottom";
  // Moves the frame counter on first, so the recorded frame is 3 and cannot be mistaken for an
  // unset zero.
  engine.RunFrames(3);
  Request(AdFormat::Banner, "banner-unit", collapsible);
  Request(AdFormat::Interstitial, "inter-unit");
  const auto records = sim().Requests();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].format, AdFormat::Banner);
  EXPECT_EQ(records[0].adUnitId, "banner-unit");
  EXPECT_EQ(records[0].extras, collapsible.extras);
  EXPECT_EQ(records[0].frame, 3u);
  EXPECT_TRUE(records[1].extras.empty());
  EXPECT_EQ(sim().RequestsFor("inter-unit").size(), 1u);
}

TEST_F(SimAdNetworkSdkTest, TheMostSpecificFillRuleAnswers) {
  sim().SetRaiseAdEventsOnMainThread(true);
  // Rules are set from broad to narrow. A scripted fill for the unit wins, then the unit's rule,
  // then the format's, then the default.
  sim().SetFill(AdFormat::Rewarded, Fill::NoFill(0.2));
  sim().SetFill("rewarded-special", Fill::Failure(2, "Network error"));
  sim().ScriptFills("rewarded-special", {Fill::Served(0.0, "Scripted Source")});

  auto& byDefault = Request(AdFormat::Interstitial, "inter");
  auto& byFormat = Request(AdFormat::Rewarded, "rewarded-any");
  auto& scripted = Request(AdFormat::Rewarded, "rewarded-special");
  // The script holds a single fill, which the request before this one used up, so the same unit
  // now falls back to its own rule and fails with code 2.
  auto& byUnit = Request(AdFormat::Rewarded, "rewarded-special");
  engine.Frame();

  ASSERT_TRUE(byDefault && scripted && byUnit);
  EXPECT_TRUE(byDefault->Filled());
  EXPECT_EQ(byDefault->responseInfo->loadedAdapterResponseInfo->adSourceName, SimAdNetworkSdk::kDefaultAdSource);
  EXPECT_TRUE(scripted->Filled());
  EXPECT_EQ(scripted->responseInfo->loadedAdapterResponseInfo->adSourceName, "Scripted Source");
  EXPECT_NE(scripted->adSerial, byDefault->adSerial);
  EXPECT_FALSE(byUnit->Filled());
  EXPECT_EQ(byUnit->error->code, 2);
  EXPECT_EQ(byUnit->error->message, "Network error");
  EXPECT_FALSE(byUnit->responseInfo);

  EXPECT_FALSE(byFormat);  // its latency is 0.2 s
  engine.RunFor(0.25);
  ASSERT_TRUE(byFormat);
  EXPECT_FALSE(byFormat->Filled());
  EXPECT_EQ(byFormat->error->code, SimAdNetworkSdk::kNoFillCode);
}

TEST_F(SimAdNetworkSdkTest, AnswersComeInTheOrderTheyFallDueAndANeverFillNeverAnswers) {
  sim().SetRaiseAdEventsOnMainThread(true);
  // Scripted fills are handed out in request order, but the answers follow their latencies: after
  // 0.15 s just the second request has been answered.
  sim().ScriptFills("unit", {Fill::Served(0.3), Fill::Served(0.1), Fill::Never()});
  auto& slow = Request(AdFormat::AppOpen, "unit");
  auto& fast = Request(AdFormat::AppOpen, "unit");
  auto& never = Request(AdFormat::AppOpen, "unit");
  engine.RunFor(0.15);
  EXPECT_TRUE(fast);
  EXPECT_FALSE(slow);
  engine.RunFor(60.0);
  EXPECT_TRUE(slow);
  EXPECT_FALSE(never);
  EXPECT_EQ(sim().RequestsFor("unit").size(), 3u);
}

TEST(SimAdNetworkSdkResetTest, ANewEngineForgetsSteeringRecordsAndPendingAnswers) {
  SimAdNetworkSdk& sim = SimAdNetworkSdk::Default();
  bool answered = false;
  {
    // This engine ends with an answer still due in 5 s. The second engine then runs for 6 s, long
    // enough for the answer to arrive had it been carried over.
    Engine engine;
    sim.SetRaiseAdEventsOnMainThread(true);
    sim.SetDefaultFill(Fill::NoFill(5.0));
    sim.RequestAd(AdFormat::Native, "unit", {}, [&answered](const AdResponse&) { answered = true; });
  }
  Engine engine;
  engine.RunFor(6.0);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(sim.RaiseAdEventsOnMainThread());
  EXPECT_TRUE(sim.Requests().empty());
  std::optional<AdResponse> response;
  sim.RequestAd(AdFormat::Native, "unit", {}, [&response](const AdResponse& r) { response = r; });
  engine.RunFrames(2);  // answered on the SDK's thread, settled by the next frame
  ASSERT_TRUE(response);
  // A filled answer shows that the default fill is back to serving, since the earlier engine had
  // set it to no fill.
  EXPECT_TRUE(response->Filled());
}

}  // namespace
}  // namespace stunt
