/*
 * Runs the rewarded and the rewarded interstitial wrapper through shared test bodies and pins down
 * where they differ, such as the first retry wait, the last index and what the placement rules
 * hear. A Rewarding record binds one wrapper's calls, its events and its active flag, so a body
 * can load, let the network settle, show and compare without knowing the format. Results come from
 * the simulated network, the log and a trace shared by the whole fixture, which is why tests that
 * loop over cases and compare the trace clear it between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ad_formats_rig.h"
#include "ads/interstitial_rewarded_ad.h"
#include "ads/rewardedd_ad.h"

namespace stunt {
namespace {

using Fill = SimAdNetworkSdk::Fill;
using Outcome = SimAdNetworkSdk::ShowOutcome;
using Units = std::vector<std::pair<std::string, bool>>;

using testing::CountingController;

// The two rewarded formats behind one face, so a case runs on both.
struct Rewarding {
  std::string name;
  AdFormat format = AdFormat::Rewarded;
  Component* wrapper = nullptr;
  AdEvents* events = nullptr;
  // A pointer to the member, not a copy of its value: reading it through the manager gives the
  // flag's current state.
  bool AdManager::*active = nullptr;
  std::function<void(int, Action, Action, Action)> load;
  // Of the five actions, the second is the close, the fourth the view failure and the fifth the
  // reward.
  std::function<void(int, bool, Action, Action, Action, Action, Action)> show;
  // Of the eight actions, the second is the load's success, the third its failure, the fifth the
  // close and the eighth the reward.
  std::function<void(int, Action, Action, Action, Action, Action, Action, Action, Action)> instant;
  std::function<bool(int)> available;
};

class RewardedFormatsTest : public testing::AdFormatsFixture {
 protected:
  // The lambdas capture the raw wrapper pointer, so the record can be used only while that
  // component lives. Actions are passed on in the order they come in.
  Rewarding Rewarded(const Units& units) {
    auto* w = AddWrapper<RewardeddAd>();
    w->TEST_AD_ID = "sample-rewarded";
    for (const auto& [id, excluded] : units) w->_rewardedAdUnits.emplace_back(id, excluded);
    Rewarding r;
    r.name = "rewarded";
    r.format = AdFormat::Rewarded;
    r.wrapper = w;
    // Points at the manager's own event set, so listeners added through the record hear what the
    // wrapper raises.
    r.events = &manager->RewardedAdEvents();
    r.active = &AdManager::RewardedAdActive;
    r.load = [w](int i, Action a, Action b, Action c) { w->LoadRewardedAd(i, a, b, c); };
    r.show = [w](int i, bool reload, Action a, Action b, Action c, Action d, Action e) {
      w->ShowRewardedAd(i, reload, a, b, c, d, e);
    };
    r.instant = [w](int i, Action a, Action b, Action c, Action d, Action e, Action f, Action g, Action h) {
      w->InstantRewarded(i, a, b, c, d, e, f, g, h);
    };
    r.available = [w](int i) { return w->IsAdAvailable(i); };
    return r;
  }

  // Fills the same fields from the other wrapper and keeps the order of the actions, so a given
  // argument means the same moment in both formats.
  Rewarding RewardedInterstitial(const Units& units) {
    auto* w = AddWrapper<InterstitialRewardedAd>();
    w->TEST_AD_ID = "sample-rewarded-interstitial";
    for (const auto& [id, excluded] : units) w->_rewardedInterstitialAdUnits.emplace_back(id, excluded);
    Rewarding r;
    r.name = "rewarded interstitial";
    r.format = AdFormat::RewardedInterstitial;
    r.wrapper = w;
    r.events = &manager->RewardedInterstitialAdEvents();
    r.active = &AdManager::RewardedInterstitialAdActive;
    r.load = [w](int i, Action a, Action b, Action c) { w->LoadRewardedInterstitialAd(i, a, b, c); };
    r.show = [w](int i, bool reload, Action a, Action b, Action c, Action d, Action e) {
      w->ShowRewardedInterstitialAd(i, reload, a, b, c, d, e);
    };
    r.instant = [w](int i, Action a, Action b, Action c, Action d, Action e, Action f, Action g, Action h) {
      w->InstantRewardedInterstitial(i, a, b, c, d, e, f, g, h);
    };
    r.available = [w](int i) { return w->IsAdAvailable(i); };
    return r;
  }

  // Both wrappers exist side by side from the start. Braced lists are evaluated from left to
  // right, so the rewarded one is added first.
  std::vector<Rewarding> Both(const Units& rewardedUnits, const Units& rewardedInterstitialUnits) {
    return {Rewarded(rewardedUnits), RewardedInterstitial(rewardedInterstitialUnits)};
  }

  // A fresh network between the cases of a table.
  void FreshNetwork() {
    // Clears the network, the trace and the log. Listeners on the manager's events stay, so a test
    // adds them once, before its first case.
    ads().Reset();
    ads().SetRaiseAdEventsOnMainThread(true);
    trace.clear();
    log.Clear();
  }
};

TEST_F(RewardedFormatsTest, RewardAndCloseArriveInTheOrderTheSdkReportedThem) {
  struct Case {
    Outcome outcome;
    std::vector<std::string> trace;
  };
  // The caller's callback comes before the event at each moment. A reward after the close is still
  // delivered, a second reward is passed on instead of being dropped, and a failed show brings
  // neither a reward nor a close.
  const std::vector<Case> cases = {
      {Outcome::Complete, {"reward", "event OnRewardGranted", "close", "event OnAdClose"}},
      {Outcome::CloseEarly, {"close", "event OnAdClose"}},
      {Outcome::CloseThenReward, {"close", "event OnAdClose", "reward", "event OnRewardGranted"}},
      {Outcome::RewardTwice,
       {"reward", "event OnRewardGranted", "reward", "event OnRewardGranted", "close", "event OnAdClose"}},
      {Outcome::FailToShow, {"view fail", "event OnAdViewFail"}},
  };
  for (const Rewarding& f : Both({{"R", false}}, {{"RI", false}})) {
    // Added outside the loop over the cases; inside it they would pile up, and the second case
    // would trace each event twice.
    f.events->OnRewardGranted().AddListener(Note("event OnRewardGranted"));
    f.events->OnAdClose().AddListener(Note("event OnAdClose"));
    f.events->OnAdViewFail().AddListener(Note("event OnAdViewFail"));
    for (const Case& c : cases) {
      SCOPED_TRACE(f.name + " outcome " + std::to_string(static_cast<int>(c.outcome)));
      FreshNetwork();
      f.load(0, nullptr, nullptr, nullptr);
      Settle();
      ads().SetShowPlan(f.format, {.outcome = c.outcome});
      f.show(0, false, nullptr, Note("close"), nullptr, Note("view fail"), Note("reward"));
      // Set by the show call itself before a frame has run, even when the SDK is about to fail the
      // show.
      EXPECT_TRUE(manager->*f.active);
      engine.RunFor(2.5);
      EXPECT_EQ(trace, c.trace);
      EXPECT_FALSE(manager->*f.active);
      // Three outcomes grant a reward, and for two of them the order or the number is unusual; the
      // log line is expected for all three.
      const bool rewarded = c.outcome != Outcome::CloseEarly && c.outcome != Outcome::FailToShow;
      EXPECT_EQ(log.Contains("Reward coins Granted : 10"), rewarded);
    }
  }
}

TEST_F(RewardedFormatsTest, EachResultArrivesOneFrameAfterItsSdkEvent) {
  Rewarding f = Rewarded({{"R", false}});
  f.load(0, nullptr, nullptr, nullptr);
  Settle();
  // With no watching time, the SDK raises all events of the show within a single frame, which
  // makes the one-frame delay of the callbacks visible.
  ads().SetShowPlan(AdFormat::Rewarded, {.outcome = Outcome::Complete, .watchSeconds = 0.0});
  f.show(0, false, nullptr, Note("close"), nullptr, nullptr, Note("reward"));
  engine.Frame();  // opened, impression, paid, reward and close all come from the SDK
  EXPECT_TRUE(log.Contains("Reward coins Granted : 10"));
  EXPECT_TRUE(log.Contains("Admob - Rewarded ad closed."));
  // The log lines are written as the SDK's events come in, while the callbacks are held until the
  // next frame.
  EXPECT_TRUE(trace.empty());
  engine.Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"reward", "close"}));
}

TEST_F(RewardedFormatsTest, UnitRetriesStartFasterForRewardedInterstitials) {
  struct Case {
    bool interstitialKind;
    std::vector<double> waits;
  };
  // Both formats stop doubling at 64 s, but the rewarded interstitial starts at 2 s and therefore
  // asks more often in the same time.
  const std::vector<Case> cases = {
      {false, {16, 32, 64, 64}},
      {true, {2, 4, 8, 16, 32, 64, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interstitialKind ? "rewarded interstitial" : "rewarded");
    FreshNetwork();
    Rewarding f = c.interstitialKind ? RewardedInterstitial({{"U", false}}) : Rewarded({{"U", false}});
    ads().SetFill("U", Fill::NoFill());
    f.load(0, nullptr, nullptr, nullptr);
    // The sum is 191 s. The rewarded interstitial makes its seventh retry at 190 s; the rewarded
    // ad makes its fourth at 176 s and the next would come at 240 s.
    engine.RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    testing::ExpectWaits(Gaps("U"), c.waits);

    // Only a destroy that stops reloading ends them, even with a load on the way.
    f.load(0, nullptr, nullptr, nullptr);
    // The record knows its wrapper only as a Component, so the type is tested here: one of the two
    // casts gives null and just the other wrapper is destroyed.
    auto* rewarded = dynamic_cast<RewardeddAd*>(f.wrapper);
    auto* rewardedInterstitial = dynamic_cast<InterstitialRewardedAd*>(f.wrapper);
    if (rewarded) rewarded->DestroyRewardedAd(-1, true);
    if (rewardedInterstitial) rewardedInterstitial->DestroyRewardedInterstitialAd(-1, true);
    // Counted after the destroy, so the load just sent is included and only a later retry could
    // raise the number.
    const size_t sent = RequestCount("U");
    engine.RunFor(200);
    EXPECT_EQ(RequestCount("U"), sent);
  }
}

TEST_F(RewardedFormatsTest, StoppingWhileAnAutomaticLoadIsOnTheWayEndsTheRotation) {
  auto* w = AddWrapper<RewardeddAd>();
  w->_rewardedAdUnits = {{"A", false}, {"B", false}};
  // The failure takes 0.5 s to arrive, so the destroy at 0.2 s comes before it. When it does
  // arrive, it must not lead on to B.
  ads().SetFill(AdFormat::Rewarded, Fill::NoFill(0.5));
  w->LoadRewardedAdAuto();
  engine.RunFor(0.2);
  w->DestroyRewardedAd(-1, true);
  engine.RunFor(100);
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"A"}));
}

TEST_F(RewardedFormatsTest, OnlyRewardedInterstitialsTakeAnExcludedUnitAsTheirLastIndex) {
  const Units units = {{"A", false}, {"X", true}};
  auto* rewarded = AddWrapper<RewardeddAd>();
  for (const auto& [id, excluded] : units) rewarded->_rewardedAdUnits.emplace_back(id, excluded);
  auto* rewardedInterstitial = AddWrapper<InterstitialRewardedAd>();
  for (const auto& [id, excluded] : units)
    rewardedInterstitial->_rewardedInterstitialAdUnits.emplace_back(id, excluded);

  for (int call = 0; call < 2; ++call) {  // a fresh load, then an already-loaded one
    rewarded->LoadRewardedAdAtIndex(1);
    rewardedInterstitial->LoadRewardedInterstitialAdAtIndex(1);
    Settle();
    // Loading X by index works in both wrappers, but the rewarded one leaves its last index at 0
    // because X is excluded.
    EXPECT_EQ(rewarded->_lastAdIndex, 0);
    EXPECT_EQ(IntField(*rewardedInterstitial, "_lastAdIndex"), 1);
  }
  EXPECT_TRUE(log.Contains("Rewarded Interstitial Ad already loaded at Index : 1 with ID : X"));
  EXPECT_TRUE(log.Contains("Admob - Rewarded Ad already loaded at Index : 1 with ID : X"));
  // A show with -1 follows the last index.
  EXPECT_FALSE(rewarded->IsAdAvailable(-1));
  // Both hold an ad for X. For the rewarded wrapper -1 means index 0, where A was never loaded;
  // here it means index 1, which is ready.
  EXPECT_TRUE(rewardedInterstitial->IsAdAvailable(-1));
}

TEST_F(RewardedFormatsTest, AReloadAfterAShowByIndexIsNotRetriedUnlessALoadHadFailed) {
  Rewarding f = Rewarded({{"R", false}});
  f.load(0, nullptr, nullptr, nullptr);
  Settle();
  ads().SetFill("R", Fill::NoFill());
  // The reload after this show fails and is left at that, unlike the interstitial wrapper's, which
  // is tried again after 16 s. The 100 s below would hold such a retry.
  f.show(0, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  engine.RunFor(1.5 + 100);
  EXPECT_EQ(RequestCount("R"), 2u);  // the load and the one reload
}

TEST_F(RewardedFormatsTest, AShowByLastIndexWithReloadStartsTheNextAutomaticLoad) {
  auto* w = AddWrapper<RewardeddAd>();
  w->_rewardedAdUnits = {{"A", false}, {"B", false}};
  w->LoadRewardedAd(-1, Note("requested"));
  Settle();
  EXPECT_EQ(w->_lastAdIndex, 0);
  // Shows A through the last index. After the close the rotation moves on to B and runs the
  // automatic load's callbacks again, hence the second "requested" after "closed".
  w->ShowRewardedAd(-1, true, nullptr, Note("closed"));
  WatchToEnd();
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(w->_lastAdIndex, 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"requested", "closed", "requested"}));
  // The last index has moved to 1 by now, so this asks about B.
  EXPECT_TRUE(w->IsAdAvailable(-1));
}

TEST_F(RewardedFormatsTest, InstantRequestsShowBetweenTheCallersSuccessAndTheEvent) {
  for (const Rewarding& f : Both({{"R", false}}, {{"RI", false}})) {
    SCOPED_TRACE(f.name);
    FreshNetwork();
    std::vector<size_t> showsSeen;
    // Each format has its own events, so the listener left over from the first round does not fire
    // in the second.
    f.events->OnAdLoadSuccess().AddListener([&showsSeen] { showsSeen.push_back(ads().Shows().size()); });
    f.instant(
        0, nullptr, [&showsSeen] { showsSeen.push_back(ads().Shows().size()); }, Note("failed"), nullptr, Note("close"),
        nullptr, nullptr, Note("reward"));
    WatchToEnd();
    // The caller's success callback still sees no show and the event sees one, so the ad is shown
    // between them.
    EXPECT_EQ(showsSeen, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(trace, (std::vector<std::string>{"reward", "close"}));
  }
}

TEST_F(RewardedFormatsTest, OnlyRewardedAdsTellThePlacementRules) {
  auto* controller = engine.CreateObject("AllAdsController")->AddComponent<CountingController>();
  struct Case {
    bool interstitialKind;
    int notifications;
  };
  for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.interstitialKind ? "rewarded interstitial" : "rewarded");
    // One controller serves both cases, so its counters have to start from 0 each time.
    controller->opened = controller->closed = 0;
    Rewarding f = c.interstitialKind ? RewardedInterstitial({{"U", false}}) : Rewarded({{"U", false}});
    f.load(0, nullptr, nullptr, nullptr);
    Settle();
    f.show(0, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    WatchToEnd();
    EXPECT_EQ(controller->opened, c.notifications);
    EXPECT_EQ(controller->closed, c.notifications);
  }
}

TEST_F(RewardedFormatsTest, PaidImpressionsOfBothFormatsGoToAttribution) {
  for (const Rewarding& f : Both({{"R", false}}, {{"RI", false}})) {
    f.load(0, nullptr, nullptr, nullptr);
    Settle();
    f.show(0, false, nullptr, nullptr, nullptr, nullptr, nullptr);
    WatchToEnd();
  }
  const auto impressions = attribution().Impressions();
  // Ends the test if an impression is missing, because the lines below index both entries. They
  // come in the order of the shows.
  ASSERT_EQ(impressions.size(), 2u);
  EXPECT_EQ(impressions[0].adUnitId, "R");
  EXPECT_EQ(impressions[1].adUnitId, "RI");
  EXPECT_TRUE(log.Contains("Rewarded Interstitial ad paid an impression; reported to attribution."));
}

TEST_F(RewardedFormatsTest, ARewardedInterstitialSuccessStopsTheRetryStillPending) {
  // Left running, the retry would throw the fresh ad away for another request.
  Rewarding f = RewardedInterstitial({{"RI", false}});
  // Only the first answer is scripted; the second load is filled as usual.
  ads().ScriptFills("RI", {Fill::NoFill()});
  f.load(0, nullptr, nullptr, nullptr);
  Settle();  // failed; a retry is due in 2 s
  f.load(0, nullptr, nullptr, nullptr);
  // Long enough for the pending 2 s retry to run if the success had not stopped it; that would be
  // a third request.
  engine.RunFor(10);
  EXPECT_EQ(RequestCount("RI"), 2u);
  EXPECT_TRUE(f.available(0));
}

TEST_F(RewardedFormatsTest, RewardedInterstitialsLogTheirOwnLines) {
  Rewarding f = RewardedInterstitial({{"RI", false}});
  f.load(0, nullptr, nullptr, nullptr);
  Settle();
  // The only unit is also the last index, so -1 finds it.
  f.show(-1, false, nullptr, nullptr, nullptr, nullptr, nullptr);
  WatchToEnd();
  // The ad was used up by the first show and nothing was reloaded. The line with index and
  // identifier is logged before readiness is checked, so it appears twice below and is followed by
  // the warning the second time.
  f.show(0, false, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "Loading Rewarded Interstitial Ad at Index : 0 with ID : RI",
                             "Rewarded Interstitial Ad Loaded : Response ID: sim-response-1, Ad Source: Sim Network",
                             "Showing Rewarded Interstitial ad at index : 0 with ID : RI",
                             "Showing Rewarded Interstitial Ad",
                             "Rewarded Interstitial ad opened.",
                             "Rewarded Interstitial ad recorded an impression.",
                             "Rewarded Interstitial ad paid an impression; reported to attribution.",
                             "Reward coins Granted : 10",
                             "Rewarded Interstitial ad closed.",
                             "Showing Rewarded Interstitial ad at index : 0 with ID : RI",
                             "Rewarded Interstitial Ad Not Ready",
                         }));
}

}  // namespace
}  // namespace stunt
