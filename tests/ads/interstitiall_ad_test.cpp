/*
 * Runs the interstitial wrapper against a simulated ad network and checks which unit a load
 * requests, when a failed load is tried again, what a show reports and what is loaded after it. A
 * typical test gives a wrapper its units, sends a load, lets it settle, shows the ad and watches
 * it to its end. It then reads the network's request and show lists, the log, and the shared trace
 * that the noting callbacks and event listeners write to. In loads and shows, -1 stands for the
 * rotation or the unit it last chose, while an index from 0 up addresses one fixed unit.
 */
#include "ads/interstitiall_ad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad_formats_rig.h"
#include "ads/full_screen_ad_listener.h"

namespace stunt {
namespace {

using Fill = SimAdNetworkSdk::Fill;

using testing::CountingController;

class InterstitialTest : public testing::AdFormatsFixture {
 protected:
  // The pairs hold a unit's identifier and whether automatic loads must skip it. TEST_AD_ID is
  // filled in as well, because a development build requests that identifier in place of the unit's
  // own.
  InterstitiallAd* Wrapper(std::vector<InterstitialAdUnit> units) {
    auto* wrapper = AddWrapper<InterstitiallAd>();
    wrapper->TEST_AD_ID = "sample-interstitial";
    wrapper->_interstitialAdUnits = std::move(units);
    return wrapper;
  }
};

TEST_F(InterstitialTest, AutomaticLoadsRotateOverTheEligibleUnits) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}, {"B", true}, {"C", false}});
  std::vector<int> lastIndexes;
  // B is excluded, so the rounds pick index 0, then 2, then wrap round to 0.
  for (int round = 0; round < 3; ++round) {
    wrapper->LoadInterstitialAdAuto();
    Settle();
    lastIndexes.push_back(IntField(*wrapper, "_lastAdIndex"));
    // Without a reload, each of the three requests comes from the explicit load at the top of the
    // loop.
    wrapper->ShowInterstitialAd(-1, false);
    WatchToEnd();
  }
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"A", "C", "A"}));
  EXPECT_EQ(lastIndexes, (std::vector<int>{0, 2, 0}));
  EXPECT_EQ(ads().Shows().size(), 3u);
}

TEST_F(InterstitialTest, AnAutomaticLoadOnAReadyUnitSendsNothingAndRunsNoCallback) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}, {"B", false}});
  // Loading B by index does not move the rotation, which still starts at A with the next call.
  wrapper->LoadInterstitialAdAtIndex(1);
  wrapper->LoadInterstitialAdAuto();  // A, the cursor moves on to B
  Settle();
  ASSERT_EQ(ads().Requests().size(), 2u);
  ASSERT_EQ(IntField(*wrapper, "_adIDIndex"), 1);

  log.Clear();
  wrapper->LoadInterstititalAd(-1, Note("requested"), Note("loaded"), Note("failed"));
  engine.RunFor(5.0);
  EXPECT_EQ(ads().Requests().size(), 2u);
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(log.Contains("Admob - Interstitial Ad already loaded at Index : 1 with ID : B"));
  // The cursor stays on B, since the automatic load sent nothing, and the last index names B too.
  EXPECT_EQ(IntField(*wrapper, "_adIDIndex"), 1);
  EXPECT_EQ(IntField(*wrapper, "_lastAdIndex"), 1);
}

TEST_F(InterstitialTest, FailingAutomaticLoadsWaitLongerOnEachNextUnitUntilOneSucceeds) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}, {"B", false}, {"C", false}});
  ads().SetFill(AdFormat::Interstitial, Fill::NoFill());
  wrapper->LoadInterstitialAdAuto();
  // The wait doubles from 16 s and stays at 64 s, so requests go out at about 0, 16, 48, 112 and
  // 176 s: five within these 177 s, each on the next unit.
  engine.RunFor(16 + 32 + 64 + 64 + 1);
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"A", "B", "C", "A", "B"}));
  testing::ExpectWaits(Gaps(), {16, 32, 64, 64});

  // The next retry succeeds; a later failure starts again at 16 s.
  ads().SetFill(AdFormat::Interstitial, Fill::Served());
  // About 63 s of the current 64 s wait are left, so the sixth request falls in this run. It goes
  // to C, index 2, which follows B in the rotation.
  engine.RunFor(65);
  ASSERT_EQ(ads().Requests().size(), 6u);
  EXPECT_TRUE(wrapper->IsAdAvailable(2));
  ads().SetFill(AdFormat::Interstitial, Fill::NoFill());
  wrapper->LoadInterstitialAdAuto();
  // The load above is the seventh request and fails. An eighth within 17 s is possible only
  // because the success put the wait back to 16 s; a wait of 64 s would leave seven.
  engine.RunFor(17);
  ASSERT_EQ(ads().Requests().size(), 8u);
  EXPECT_NEAR(Gaps().back(), 16.0, 0.1);
}

TEST_F(InterstitialTest, AFailingLoadByIndexRetriesThatUnitUntilItsRetriesAreStopped) {
  struct Case {
    const char* name;
    void (*stop)(InterstitiallAd&);
  };
  const std::vector<Case> cases = {
      {"ResetInterstitialAdRetries", [](InterstitiallAd& w) { w.ResetInterstitialAdRetries(1); }},
      {"DestroyInterstitialAd with stopReloading", [](InterstitiallAd& w) { w.DestroyInterstitialAd(1, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases expect five requests for B, so the first case's requests have to be gone before
    // the second one counts.
    ads().Reset();
    ads().SetRaiseAdEventsOnMainThread(true);
    InterstitiallAd* wrapper = Wrapper({{"A", false}, {"B", false}});
    ads().SetFill("B", Fill::NoFill());
    wrapper->LoadInterstitialAdAtIndex(1);
    engine.RunFor(16 + 32 + 64 + 64 + 1);
    EXPECT_EQ(RequestCount("A"), 0u);
    EXPECT_EQ(RequestCount("B"), 5u);
    testing::ExpectWaits(Gaps("B"), {16, 32, 64, 64});

    c.stop(*wrapper);
    // More than three times the longest wait of 64 s, so a retry that was still pending would show
    // up as a sixth request.
    engine.RunFor(200);
    EXPECT_EQ(RequestCount("B"), 5u);
  }
  EXPECT_TRUE(log.Contains("Admob - Interstitial Reloading Stopped At Index: 1"));
}

TEST_F(InterstitialTest, AOneTimeLoadIsOneRequestAndOneReportedFailure) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}, {"B", false}});
  TraceEvents(manager->InterstitialAdEvents(), "event ");
  ads().SetFill("B", Fill::NoFill());
  wrapper->LoadInterstititalAdOneTime(1, Note("requested"), Note("loaded"), Note("failed"));
  // Retries would have been due at 16 s and 48 s, so one request after 100 s means none was
  // scheduled.
  engine.RunFor(100);
  EXPECT_EQ(RequestCount("B"), 1u);
  // For each moment the caller's own callback runs before the manager's shared event.
  EXPECT_EQ(trace, (std::vector<std::string>{"requested", "event OnAdRequested", "failed", "event OnAdLoadFail"}));
  EXPECT_TRUE(log.Contains("Admob - Loading Interstitial Ad One Time at Index : 1 with ID : B"));
  EXPECT_TRUE(log.Contains("Admob - Error Loading Interstitial Ad : Code: 3, Domain: sim.ads, Message: No fill"));
}

TEST_F(InterstitialTest, WhatReloadsAfterAShowDependsOnTheIndexAndTheReloadFlag) {
  struct Case {
    int index;
    bool reload;
    std::vector<std::string> requests;  // after the first load
  };
  const std::vector<Case> cases = {
      {-1, true, {"B"}},  // the next unit of the rotation
      {-1, false, {}},
      {0, true, {"A"}},  // the same unit again
      {0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.reload ? " reload" : " no reload"));
    ads().Reset();
    ads().SetRaiseAdEventsOnMainThread(true);
    trace.clear();
    InterstitiallAd* wrapper = Wrapper({{"A", false}, {"B", false}});
    wrapper->LoadInterstititalAd(c.index, Note("requested"));
    Settle();
    // Holds for -1 as well as 0, because the rotation of a new wrapper starts at its first unit.
    ASSERT_TRUE(wrapper->IsAdAvailable(0));
    wrapper->ShowInterstitialAd(c.index, c.reload, nullptr, Note("closed"));
    WatchToEnd();
    std::vector<std::string> after = RequestedUnits();
    // Drops the request of the first load and leaves what the show caused. Erasing needs a list
    // that is not empty; the assertion above ends the test earlier if nothing was loaded.
    after.erase(after.begin());
    EXPECT_EQ(after, c.requests);
    if (c.index < 0 && c.reload) {
      // The reload reuses the automatic load's callbacks, after the caller's close.
      EXPECT_EQ(trace, (std::vector<std::string>{"requested", "closed", "requested"}));
    }
  }
}

TEST_F(InterstitialTest, AReloadAfterAShowByIndexRetriesThatUnitWhenItFails) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}});
  wrapper->LoadInterstitialAdAtIndex(0);
  Settle();
  // Changed only after the first load has settled, so that load succeeds and the reload is the
  // first to fail.
  ads().SetFill("A", Fill::NoFill());
  wrapper->ShowInterstitialAd(0, true);
  // Leaves room for the show and for the waits of 16 s and 32 s: the load, the reload and two
  // retries make four requests, and the next wait of 64 s does not end in time.
  engine.RunFor(1.5 + 16 + 32 + 1);
  EXPECT_EQ(RequestCount("A"), 4u);
  // The first gap lies between the load and the reload, so the retry waits start at gaps[1].
  const std::vector<double> gaps = Gaps("A");
  EXPECT_NEAR(gaps[1], 16.0, 0.1);
  EXPECT_NEAR(gaps[2], 32.0, 0.1);
}

TEST_F(InterstitialTest, AShowWithNothingReadyOnlyWarns) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}, {"B", false}, {"C", false}});
  wrapper->ShowInterstitialAd(2, false, Note("open"), Note("close"), Note("view"), Note("fail"));
  engine.RunFor(3.0);
  // Not even the failure callback runs: it belongs to an ad that the SDK could not show, not to a
  // unit that holds none.
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(ads().Shows().empty());
  EXPECT_TRUE(log.Contains("Admob - Interstitial Ad Not Ready"));
  EXPECT_FALSE(manager->InterstitialAdActive);
}

TEST_F(InterstitialTest, AShownAdReportsEveryMomentOneFrameLaterAndKeepsTheActiveFlag) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}});
  TraceEvents(manager->InterstitialAdEvents(), "event ");
  wrapper->LoadInterstitialAdAtIndex(0);
  Settle();
  trace.clear();
  log.Clear();
  wrapper->ShowInterstitialAd(0, false, Note("open"), Note("close"), Note("view"), Note("fail"));
  // The show call sets the flag itself, before the SDK has opened anything.
  EXPECT_TRUE(manager->InterstitialAdActive);
  engine.Frame();  // the SDK opens the ad
  EXPECT_TRUE(trace.empty());
  // The SDK's events are passed on in the frame after they were raised, so opening and impression
  // arrive here together, each with the caller's callback before the event.
  engine.Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"open", "event OnAdOpen", "view", "event OnAdViewSuccess"}));
  EXPECT_TRUE(manager->InterstitialAdActive);
  WatchToEnd();
  EXPECT_EQ(trace.back(), "event OnAdClose");
  EXPECT_FALSE(manager->InterstitialAdActive);
  // Compares the whole log since the clear, so an additional line would fail the test; the paid
  // event leaves none here.
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Admob - Showing Interstitial ad at index : 0 with ID : A",
                                                   "Admob - Showing Interstitial Ad", "Admob - Interstitial ad opened.",
                                                   "Admob - Interstitial ad recorded an impression.",
                                                   "Admob - Interstitial ad closed."}));

  // The paid event goes to attribution with the unit's identifier.
  const auto impressions = attribution().Impressions();
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0].adUnitId, "A");
  EXPECT_DOUBLE_EQ(impressions[0].ecpm, 12.0);
}

TEST_F(InterstitialTest, AShowFailureReportsTheViewFailureAndClearsTheFlag) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}});
  wrapper->LoadInterstitialAdAtIndex(0);
  Settle();
  ads().SetMode(AdFormat::Interstitial, SimAdNetworkSdk::Mode::FailShow);
  wrapper->ShowInterstitialAd(0, false, Note("open"), Note("close"), Note("view"), Note("fail"));
  WatchToEnd();
  // The caller hears of neither an opening nor a close when the SDK fails to show the ad.
  EXPECT_EQ(trace, (std::vector<std::string>{"fail"}));
  EXPECT_FALSE(manager->InterstitialAdActive);
  EXPECT_TRUE(
      log.Contains("Admob - Interstitial ad Failed to Show. Code: 1, Domain: sim.ads, Message: Ad failed to show"));
}

TEST_F(InterstitialTest, AnInstantLoadShowsBetweenTheCallersSuccessAndTheEvent) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}});
  // Holds the number of shows as seen first by the caller's success callback and then by the event
  // listener. The values 0 and 1 place the show between the two.
  std::vector<size_t> showsSeen;
  manager->InterstitialAdEvents().OnAdLoadSuccess().AddListener([&] { showsSeen.push_back(ads().Shows().size()); });
  wrapper->InstantInterstitial(
      0, Note("requested"), [&] { showsSeen.push_back(ads().Shows().size()); }, Note("failed"), Note("open"),
      Note("close"), nullptr, nullptr);
  WatchToEnd();
  EXPECT_EQ(showsSeen, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(trace, (std::vector<std::string>{"requested", "open", "close"}));
  EXPECT_TRUE(log.Contains("Admob - Loading Instant Interstitial Ad at Index : 0 with ID : A"));
  EXPECT_TRUE(log.Contains("Admob - Showing Instant Interstitial ad at index : 0 with ID : A"));

  // A failed instant load is reported and not retried.
  trace.clear();
  ads().SetFill("A", Fill::NoFill());
  wrapper->InstantInterstitial(0, nullptr, nullptr, Note("failed"), nullptr, nullptr, nullptr, nullptr);
  // Covers the 16 s and 48 s marks at which a retried load would ask again; the count of 2 is the
  // instant load that worked plus this one.
  engine.RunFor(100);
  EXPECT_EQ(trace, (std::vector<std::string>{"failed"}));
  EXPECT_EQ(RequestCount("A"), 2u);
}

TEST_F(InterstitialTest, AnInstantShowBelongsToItsOwnLoadOnly) {
  // The unit keeps the instant load's success callback for its later retries,
  // but not the show: a retry that succeeds must not put an ad on screen.
  InterstitiallAd* wrapper = Wrapper({{"A", false}});
  wrapper->InstantInterstitial(0, nullptr, Note("loaded"), nullptr, nullptr, nullptr, nullptr, nullptr);
  WatchToEnd();
  ASSERT_EQ(ads().Shows().size(), 1u);
  // Scripts the next two answers for A: the load by index fails, and its retry 16 s later is
  // filled.
  ads().ScriptFills("A", {Fill::NoFill(), Fill::Served()});
  wrapper->LoadInterstitialAdAtIndex(0);
  engine.RunFor(20);
  // The instant load, the load by index and its retry. The callback ran for the first and the last
  // of them, hence two "loaded" entries but a single show.
  EXPECT_EQ(RequestCount("A"), 3u);
  EXPECT_TRUE(wrapper->IsAdAvailable(0));
  EXPECT_EQ(ads().Shows().size(), 1u);
  EXPECT_EQ(trace, (std::vector<std::string>{"loaded", "loaded"}));
}

TEST_F(InterstitialTest, ADevelopmentBuildRequestsTheSampleIdentifierAndLogsTheUnitsOwn) {
  device.SetDevelopmentBuild(true);
  InterstitiallAd* wrapper = Wrapper({{"A", false}});
  wrapper->LoadInterstitialAdAtIndex(0);
  Settle();
  // Only the identifier sent to the network is swapped; the log names A and the ad is kept under
  // the unit's index.
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"sample-interstitial"}));
  EXPECT_TRUE(log.Contains("Admob - Loading Interstitial Ad at Index : 0 with ID : A"));
  EXPECT_TRUE(wrapper->IsAdAvailable(0));
}

TEST_F(InterstitialTest, ThePlacementRulesHearOfOpenAndCloseOnlyWhileTheirControllerLives) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}});
  auto showOnce = [&] {
    wrapper->LoadInterstitialAdAtIndex(0);
    Settle();
    wrapper->ShowInterstitialAd(0, false);
    WatchToEnd();
  };
  showOnce();  // no controller: nothing to tell, nothing breaks
  EXPECT_EQ(ads().Shows().size(), 1u);

  auto* controller = engine.CreateObject("AllAdsController")->AddComponent<CountingController>();
  showOnce();
  EXPECT_EQ(controller->opened, 1);
  EXPECT_EQ(controller->closed, 1);

  ads().SetMode(AdFormat::Interstitial, SimAdNetworkSdk::Mode::FailShow);
  // A failed show counts as a close for the placement rules although nothing opened: closed goes
  // from 1 to 2 while opened stays at 1.
  showOnce();
  EXPECT_EQ(controller->opened, 1);
  EXPECT_EQ(controller->closed, 2);

  // The controller is gone once the next frame has run, so its counters must not be read after
  // this point.
  engine.Destroy(controller->gameObject());
  engine.Frame();
  ads().SetMode(AdFormat::Interstitial, SimAdNetworkSdk::Mode::Fill);
  showOnce();
  // The list includes the show that failed: one without a controller, one with it, one failed and
  // one after its end.
  EXPECT_EQ(ads().Shows().size(), 4u);
  EXPECT_EQ(FullScreenAdListener::Registered(), nullptr);
}

TEST_F(InterstitialTest, ARetryDueWhileOfflineWaitsInTheQueueAndStartsOverAt16Seconds) {
  InterstitiallAd* wrapper = Wrapper({{"A", false}});
  ads().SetFill("A", Fill::NoFill());
  wrapper->LoadInterstitialAdAtIndex(0);
  engine.RunFor(16 + 1);  // second attempt; the next wait is 32 s
  ASSERT_EQ(RequestCount("A"), 2u);
  SetOffline();
  // The retry comes due during this run, 48 s after the first load. Offline it sends no request
  // and leaves one action in the manager's queue.
  engine.RunFor(33);
  EXPECT_EQ(RequestCount("A"), 2u);
  ASSERT_EQ(manager->_adLoadRequests.size(), 1u);

  SetOnline();
  // Copied out of the queue first, because pop_front destroys the element and a reference to it
  // would dangle when called.
  const Action replay = manager->_adLoadRequests.front();
  manager->_adLoadRequests.pop_front();
  replay();
  // The replay sends the third request, which fails; a fourth within 17 s shows that the wait
  // began again at 16 s instead of going on from 32 s.
  engine.RunFor(17);
  ASSERT_EQ(RequestCount("A"), 4u);
  EXPECT_NEAR(Gaps("A").back(), 16.0, 0.1);
}

TEST_F(InterstitialTest, WithEveryUnitExcludedAnAutomaticLoadSendsNothing) {
  InterstitiallAd* wrapper = Wrapper({{"A", true}, {"B", true}});
  wrapper->LoadInterstitialAdAuto();
  // Longer than the first wait of 16 s, so the single error line also shows that a load without an
  // eligible unit is not retried.
  engine.RunFor(20);
  EXPECT_TRUE(ads().Requests().empty());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);

  // A bad index is an error line too, and nothing else.
  wrapper->LoadInterstitialAdAtIndex(5);
  EXPECT_FALSE(wrapper->IsAdAvailable(7));
  EXPECT_TRUE(ads().Requests().empty());
  // One line from the automatic load, one from loading index 5 and one from asking about index 7.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
}

}  // namespace
}  // namespace stunt
