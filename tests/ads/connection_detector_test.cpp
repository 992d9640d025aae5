/*
 * Runs a connection detector on a simulated engine with scripted web pages, and checks when it
 * sends a request, what it logs and how its available state follows the network. Each test first
 * sets the network state or scripts the pages, then advances frames or seconds, and then reads the
 * detector, the log and the request list. The request list grows over the whole test, so later
 * expectations are running totals or compare with a count taken just before the step.
 */
#include "ads/connection_detector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_rig.h"

namespace stunt {
namespace {

using testing::AdsFixture;

using ConnectionDetectorTest = AdsFixture;

// Waits on one of the detector's public conditions and notes when it passed.
class ConditionWatcher : public Component {
 public:
  // The condition is moved on into the coroutine's own parameter, so the routine holds it while it
  // is suspended and the caller need not keep it alive.
  void Watch(WaitCondition condition) { StartRoutine(Run(std::move(condition))); }
  // Set once and never put back, so one watcher can observe one wait.
  bool passed = false;

 private:
  Routine Run(WaitCondition condition) {
    WaitUntil wait(std::move(condition));
    co_await wait;
    passed = true;
  }
};

TEST_F(ConnectionDetectorTest, WithoutANetworkNoProbeIsSentUntilOneIsAttached) {
  SetOffline();
  web().Script(kPrimary, WebResult::Ok());
  ConnectionDetector* detector = CreateDetector();
  // The primary page would answer if asked, so an empty request list after 3 s shows that the
  // detector held back, not that a page failed.
  engine.RunFor(3.0);
  EXPECT_TRUE(web().Requests().empty());
  EXPECT_FALSE(detector->Available());

  SetOnline();
  // One frame with a network is enough to send the request; its result is read two frames later.
  engine.Frame();
  EXPECT_EQ(web().Requests(), std::vector<std::string>{kPrimary});
  engine.RunFrames(2);
  EXPECT_TRUE(detector->Available());
  EXPECT_TRUE(log.Contains("Google Web Request Sent Successfully"));
}

// One engine at a time: each case has its own rig.
TEST(ConnectionDetectorProofTest, FallsBackToTheSecondaryPage) {
  struct Case {
    const char* name;
    WebResult primary;
    WebResult secondary;
    bool available;
    std::vector<std::string> lines;
    size_t requests;
  };
  // An error status counts as a failure just as an unreachable host does: either one adds the
  // secondary request, so the count goes from 1 to 2.
  const std::vector<Case> cases = {
      {"primary answers", WebResult::Ok(), WebResult::Ok(), true, {"Google Web Request Sent Successfully"}, 1},
      {"primary blocked, secondary answers",
       WebResult::ConnectionFailed("Cannot connect to destination host"),
       WebResult::Ok(),
       true,
       {"Google Ping Failed: Cannot connect to destination host", "Baidu Web Request Sent Successfully"},
       2},
      {"primary answers with an error status",
       WebResult::HttpError(503),
       WebResult::Ok(),
       true,
       {"Google Ping Failed: HTTP/1.1 503", "Baidu Web Request Sent Successfully"},
       2},
      {"both unreachable",
       WebResult::ConnectionFailed("Request timeout"),
       WebResult::HttpError(403),
       false,
       {"Google Ping Failed: Request timeout", "Baidu Ping Failed: HTTP/1.1 403"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::AdsRig rig;
    rig.web().Script(testing::AdsRig::kPrimary, c.primary);
    rig.web().Script(testing::AdsRig::kSecondary, c.secondary);
    ConnectionDetector* detector = rig.CreateDetector();
    // Six frames hold the longest path, a failed primary followed by the secondary, and no second
    // round starts within them.
    rig.engine.RunFrames(6);
    EXPECT_EQ(detector->Available(), c.available);
    EXPECT_EQ(rig.web().Requests().size(), c.requests);
    for (const std::string& line : c.lines) EXPECT_TRUE(rig.log.Contains(line)) << line;
  }
}

TEST_F(ConnectionDetectorTest, ANetworkLostBetweenProofsDropsAvailableInTheNextFrame) {
  ConnectionDetector* detector = GoOnline();
  auto* watcher = engine.CreateObject("Watcher")->AddComponent<ConditionWatcher>();
  watcher->Watch(detector->WaitForDisconnection);
  engine.RunFor(1.0);
  EXPECT_FALSE(watcher->passed);

  SetOffline();
  engine.Frame();
  EXPECT_FALSE(detector->Available());
  // The flag falls in the first frame, while the waiting routine gets a second one, so the
  // expectation holds whichever of the two the engine updates first.
  engine.Frame();
  EXPECT_TRUE(watcher->passed);

  // Back online: proved again at once, not after the check delay.
  const size_t before = web().Requests().size();
  SetOnline();
  engine.RunFrames(3);
  EXPECT_EQ(web().Requests().size(), before + 1);
  EXPECT_TRUE(detector->Available());
}

TEST_F(ConnectionDetectorTest, ProvesAgainAfterTheCheckDelayOfGameTime) {
  ConnectionDetector* detector = GoOnline();
  ASSERT_EQ(web().Requests().size(), 1u);
  // Still one request 4.5 s after going online and two at 5.5 s, so the delay between proofs must
  // end within that second.
  engine.RunFor(4.5);
  EXPECT_EQ(web().Requests().size(), 1u);
  engine.RunFor(1.0);
  EXPECT_EQ(web().Requests().size(), 2u);

  // Both pages down at the next proof: offline, and tried again a delay later.
  web().Script(kPrimary, WebResult::ConnectionFailed("Request timeout"));
  web().Script(kSecondary, WebResult::ConnectionFailed("Request timeout"));
  // Each failed round asks both pages once: 2 + 2 = 4 requests after this run and 4 + 2 = 6 after
  // the next.
  engine.RunFor(5.2);
  EXPECT_FALSE(detector->Available());
  EXPECT_EQ(web().Requests().size(), 4u);
  engine.RunFor(5.2);
  EXPECT_EQ(web().Requests().size(), 6u);
}

TEST_F(ConnectionDetectorTest, AStoppedClockHoldsTheNextProofButNotTheLossOfTheNetwork) {
  ConnectionDetector* detector = GoOnline();
  engine.clock().SetTimeScale(0.0f);
  // Far longer than the check delay, yet no second request goes out, because the delay counts game
  // time and that stands still at scale 0.
  engine.RunFor(20.0);
  EXPECT_EQ(web().Requests().size(), 1u);
  EXPECT_TRUE(detector->Available());

  SetOffline();
  engine.Frame();
  EXPECT_FALSE(detector->Available());
}

TEST_F(ConnectionDetectorTest, ALaterDetectorRemovesItsOwnObject) {
  ConnectionDetector* first = GoOnline();
  GameObject* secondObject = engine.CreateObject("SecondDetector");
  secondObject->AddComponent<ConnectionDetector>();
  // The duplicate is destroyed while the frames run, so its fate is asked through the Ref; the raw
  // pointer must not be used after that.
  const Ref<GameObject> second(secondObject);
  const size_t before = web().Requests().size();
  engine.RunFrames(3);
  EXPECT_EQ(ConnectionDetector::Main, first);
  EXPECT_TRUE(second.IsNull());
  EXPECT_EQ(web().Requests().size(), before);
  EXPECT_EQ(first->gameObject()->SceneId(), Engine::kDontDestroySceneId);
}

}  // namespace
}  // namespace stunt
