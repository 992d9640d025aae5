/*
 * Runs web requests against a host that answers from scripts instead of a network. A test scripts
 * a result for an address, starts requests with Get, then moves time by hand or through an Engine,
 * and the callbacks deliver the results. The host is a process-wide object that
 * WebRequests::Installed() also leads to, so scripts and pending requests are shared between tests
 * and must be reset around each one.
 */
#include "platform/device/web_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/host_web_requests.h"
#include "platform/engine/engine.h"

namespace stunt {
namespace {

class WebRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override { WebRequests::ResetProcessState(); }
  void TearDown() override { WebRequests::ResetProcessState(); }

  // The callback holds a pointer to the fixture, so no request may outlive the test; the reset in
  // TearDown drops those still pending.
  WebRequests::Callback Recorder() {
    return [this](const WebResult& result) { results.push_back(result); };
  }

  HostWebRequests& host = HostWebRequests::Default();
  std::vector<WebResult> results;
  // The latency test's loop counter, a member so that callbacks capturing this can read the step
  // in which they arrive.
  int step = 0;
};

TEST_F(WebRequestsTest, ScriptedResultsArriveOnTheNextAdvanceInRequestOrder) {
  host.Script("https://a.example/", WebResult::Ok("hello"));
  host.Script("https://b.example/", WebResult::HttpError(503));
  WebRequests::Installed().Get("https://a.example/", Recorder());
  WebRequests::Installed().Get("https://b.example/", Recorder());
  WebRequests::Installed().Get("https://unscripted.example/", Recorder());
  EXPECT_TRUE(results.empty());  // never inside Get

  // A step of zero is enough for requests without a delay.
  host.Advance(0.0);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].kind, WebResultKind::Success);
  EXPECT_EQ(results[0].status, 200);
  EXPECT_EQ(results[0].body, "hello");
  EXPECT_EQ(results[1].kind, WebResultKind::ProtocolError);
  EXPECT_EQ(results[1].status, 503);
  EXPECT_EQ(results[2].kind, WebResultKind::ConnectionError);
  EXPECT_EQ(results[2].status, 0);
  EXPECT_EQ(host.Requests(),
            (std::vector<std::string>{"https://a.example/", "https://b.example/", "https://unscripted.example/"}));
}

TEST_F(WebRequestsTest, ADelayRunsInRealTime) {
  host.Script("https://slow.example/", WebResult::Ok(), 1.0);
  host.Get("https://slow.example/", Recorder());
  host.AdvanceMedia(5.0, 0.4);  // game time does not count
  // The second argument is real time: 0.4 + 0.4 = 0.8 s, short of the 1.0 s delay, which the 0.2 s
  // step below completes.
  host.AdvanceMedia(0.0, 0.4);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(host.PendingCount(), 1u);
  host.AdvanceMedia(0.0, 0.2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(host.PendingCount(), 0u);
}

TEST_F(WebRequestsTest, ARequestMadeByACallbackWaitsForALaterAdvance) {
  host.ScriptDefault(WebResult::Ok("default"));
  host.Get("https://first.example/", [this](const WebResult& result) {
    results.push_back(result);
    host.Get("https://retry.example/", Recorder());
  });
  host.Advance(0.1);
  EXPECT_EQ(results.size(), 1u);
  host.Advance(0.1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].body, "default");
}

TEST_F(WebRequestsTest, ResetDropsPendingRequestsAndScripts) {
  host.Script("https://a.example/", WebResult::Ok(), 1.0);
  host.Get("https://a.example/", Recorder());
  WebRequests::ResetProcessState();
  // 2.0 s is well past the 1.0 s delay, so silence here means that the request is gone and not
  // merely late.
  host.Advance(2.0);
  EXPECT_TRUE(results.empty());
  host.Get("https://a.example/", Recorder());
  host.Advance(0.0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].kind, WebResultKind::ConnectionError);
}

// The phone's system finishes a request while the app is away; the game hears
// of it on its first frame back (never during the absence, when nothing of the
// game runs), and a longer request counts the absence towards its delay.
TEST_F(WebRequestsTest, RequestsInFlightGoOnInTheBackground) {
  Engine engine;
  engine.AddSystem(&host);
  host.Script("https://quick.example/", WebResult::Ok("quick"), 1.0);
  host.Script("https://slow.example/", WebResult::Ok("slow"), 5.0);
  host.Get("https://quick.example/", Recorder());
  host.Get("https://slow.example/", Recorder());
  engine.SetApplicationPaused(true);
  engine.RunFor(3.0);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(host.PendingCount(), 2u);
  engine.SetApplicationPaused(false);
  engine.Frame();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].body, "quick");
  // The slow request has 3.0 s from the absence, one frame and now 1.9 s: just under its 5.0 s.
  // The next 0.15 s takes it over.
  engine.RunFor(1.9);
  EXPECT_EQ(results.size(), 1u);
  engine.RunFor(0.15);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].body, "slow");
  engine.RemoveSystem(&host);
}

// Every request takes a latency drawn in the set range; the same seed draws the same ones.
TEST_F(WebRequestsTest, TheDrawnLatencyStaysInItsRangeAndReplaysWithTheSeed) {
  const auto arrivals = [this](std::uint64_t seed) {
    host.Reset();
    host.ScriptDefault(WebResult::Ok());
    host.SetLatency(0.05, 0.8, seed);
    // -1 marks a request that was never answered and fails the lower bound below.
    std::vector<int> arrivedAt(20, -1);
    for (int i = 0; i < 20; ++i)
      host.Get("https://page.example/", [&arrivedAt, i, this](const WebResult&) { arrivedAt[i] = step; });
    // 100 steps of 0.01 s make 1.0 s, longer than the largest latency of 0.8 s. All callbacks have
    // thus run before arrivedAt, which they hold by reference, leaves the lambda.
    for (step = 0; step < 100; ++step) host.Advance(0.01);
    return arrivedAt;
  };
  const std::vector<int> first = arrivals(11);
  for (int at : first) {
    // Steps count from 0, so 0.05 s is reached in the fifth advance, step 4. 0.8 s is reached at
    // step 79, and the bound of 80 leaves one step for rounding.
    EXPECT_GE(at, 4);
    EXPECT_LE(at, 80);
  }
  EXPECT_EQ(arrivals(11), first);
  EXPECT_NE(arrivals(12), first);
}

}  // namespace
}  // namespace stunt
