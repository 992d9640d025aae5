/*
 * Checks full-screen shows that are held open after they start, until the test closes them by
 * hand. The fixture turns holding on, and its Show helper loads an ad, attaches tracing handlers
 * and starts it. The tests then advance the engine, close the ad through the SDK and compare the
 * trace. Failing plans, destroyed ads and a reset cover the ways in which no held ad remains.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/full_screen_ad.h"
#include "platform/sdk/sim_ad_network_sdk.h"

namespace stunt {
namespace {

// Shows held for the window's close button: nothing after the open until a hand closes the ad.
class SimHeldShowTest : public ::testing::Test {
 protected:
  SimHeldShowTest() {
    // Set in the body, after the engine member exists, because building an Engine clears the SDK's
    // steering.
    sim().SetRaiseAdEventsOnMainThread(true);
    sim().SetHoldShows(true);
  }
  ~SimHeldShowTest() override { sim().Reset(); }

  static SimAdNetworkSdk& sim() { return SimAdNetworkSdk::Default(); }

  // Loads and shows an ad of the format, tracing its events.
  std::shared_ptr<FullScreenAd> Show(AdFormat format) {
    std::shared_ptr<FullScreenAd> loaded;
    sim().LoadFullScreenAd(
        format, "unit", {},
        [&loaded](std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>&) { loaded = std::move(ad); });
    // The load callback writes to a local by reference, so the engine has to run here, before the
    // function returns.
    engine.RunFor(0.1);
    if (!loaded) return nullptr;
    // Impressions and payments are left out of the trace, so the expected lists hold just open,
    // reward, close and failure. No event has arrived yet when this helper returns; the caller
    // must run the engine.
    loaded->SetHandlers({[this] { trace.push_back("opened"); }, [this] { trace.push_back("closed"); },
                         [this](const AdError&) { trace.push_back("failed"); }, [] {}, [](const AdValue&) {}});
    loaded->Show([this](const Reward&) { trace.push_back("reward"); });
    return loaded;
  }

  Engine engine;
  std::vector<std::string> trace;
};

TEST_F(SimHeldShowTest, AHeldShowWaitsPastItsWatchTimeUntilClosedByHand) {
  struct Case {
    AdFormat format;
    bool early;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {AdFormat::Rewarded, false, {"opened", "reward", "closed"}},
      {AdFormat::Rewarded, true, {"opened", "closed"}},
      {AdFormat::RewardedInterstitial, true, {"opened", "closed"}},
      {AdFormat::Interstitial, false, {"opened", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SimAdNetworkSdk::FormatName(c.format)) + (c.early ? " closed early" : " closed"));
    trace.clear();
    const auto ad = Show(c.format);
    ASSERT_TRUE(ad);
    // Five times the planned watch time shows that the hold keeps the ad open, not an unfinished
    // plan.
    engine.RunFor(sim().ShowPlanFor(c.format).watchSeconds * 5.0);
    EXPECT_EQ(trace, std::vector<std::string>{"opened"});
    const auto shown = sim().ShownAd();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->format, c.format);
    // The kind of close decides the reward: a rewarded ad closed normally gives "reward" before
    // "closed", while an early close skips it. An interstitial gives no reward either way.
    EXPECT_TRUE(c.early ? sim().CloseShownEarly() : sim().CloseShown());
    engine.RunFor(0.1);
    EXPECT_EQ(trace, c.expected);
    EXPECT_FALSE(sim().ShownAd());
    EXPECT_FALSE(sim().CloseShown());
  }
}

TEST_F(SimHeldShowTest, AFailingPlanStillFailsAndADestroyedAdIsNoLongerShown) {
  // The failure arrives without any close by hand, so holding does not keep back a show that
  // cannot open.
  sim().SetMode(AdFormat::Interstitial, SimAdNetworkSdk::Mode::FailShow);
  ASSERT_TRUE(Show(AdFormat::Interstitial));
  engine.RunFor(0.1);
  EXPECT_EQ(trace, std::vector<std::string>{"failed"});
  EXPECT_FALSE(sim().ShownAd());

  trace.clear();
  const auto ad = Show(AdFormat::Rewarded);
  ASSERT_TRUE(ad);
  engine.RunFor(0.1);
  // Destroying a held ad also takes it off the screen, which leaves nothing for CloseShown to
  // close.
  ad->Destroy();
  EXPECT_FALSE(sim().ShownAd());
  EXPECT_FALSE(sim().CloseShown());
}

TEST_F(SimHeldShowTest, AResetPlaysShowsOutByThemselvesAgain) {
  // Undoes both settings made by the constructor. The main-thread option is then set again for the
  // trace, while holding stays off.
  sim().Reset();
  sim().SetRaiseAdEventsOnMainThread(true);
  EXPECT_FALSE(sim().HoldShows());
  ASSERT_TRUE(Show(AdFormat::Rewarded));
  // The watch time plus a small margin is enough for the whole plan to play out with no close by
  // hand.
  engine.RunFor(sim().ShowPlanFor(AdFormat::Rewarded).watchSeconds + 0.2);
  EXPECT_EQ(trace, (std::vector<std::string>{"opened", "reward", "closed"}));
  EXPECT_FALSE(sim().ShownAd());
}

}  // namespace
}  // namespace stunt
