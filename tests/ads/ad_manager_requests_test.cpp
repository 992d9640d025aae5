/*
 * Drives AdManager against a simulated ad network and checks which requests go out, in what order,
 * and which callbacks hear of them. Most cases share a fixture holding one manager with its
 * wrappers: loads made while the gate is closed collect in _adLoadRequests, and once OpenGate has
 * run, the engine's frames replay them one delay apart. Outcomes are read from the unit ids that
 * reached the network and from a trace of names written by callbacks and events. Queued work moves
 * on as the engine runs, so a test makes its calls, runs the engine and then checks. The last case
 * builds the real scene and follows the manager's events to the overlay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/ads_loading.h"
#include "ads/app_opened_ad.h"
#include "ads/banner_ad.h"
#include "ads/cmp_splash.h"
#include "ads/interstitial_rewarded_ad.h"
#include "ads/interstitiall_ad.h"
#include "ads/rewardedd_ad.h"
#include "ads_rig.h"
#include "platform/engine/game_object.h"
#include "scenes/consent_scenes.h"

namespace stunt {
namespace {

using Fill = SimAdNetworkSdk::Fill;
using Trace = std::vector<std::string>;

// Seconds between two replayed queue entries, handed to the manager as _loadRequestsDelay. The
// drain windows below are written as multiples of it, so they stay in step if it changes.
constexpr float kDelay = 2.0f;

// The manager as the scene builds it (consent-scene mode, consent given),
// with interstitial, rewarded, rewarded-interstitial, app-open and banner
// wrappers of three units each, and a trace that callbacks and the
// manager's events write into.
class AdManagerRequestsTest : public ::testing::Test, public testing::AdsRig {
 public:
  AdManagerRequestsTest() {
    // Must be set before the manager starts: in consent-scene mode the start-up child takes this
    // answer once, at its start, and ignores a later change.
    CmpSplash::_gdprConcluded = true;
    Engine::BuildScope build(engine);
    GameObject* root = engine.CreateObject("AdManager");
    manager = root->AddComponent<AdManager>();
    manager->_useCmpScene = true;
    manager->_loadRequestsDelay = kDelay;
    interstitial = root->AddComponent<InterstitiallAd>();
    // The ids spell format and index, so a list such as I0, R0 shows which wrapper loaded which
    // unit. Interstitials have three units, rewarded two and the other formats one, which limits
    // the indexes a test can sensibly pass.
    interstitial->_interstitialAdUnits = {{"I0", false}, {"I1", false}, {"I2", false}};
    rewarded = root->AddComponent<RewardeddAd>();
    rewarded->_rewardedAdUnits = {{"R0", false}, {"R1", false}};
    rewardedInterstitial = root->AddComponent<InterstitialRewardedAd>();
    rewardedInterstitial->_rewardedInterstitialAdUnits = {{"RI0", false}};
    appOpen = root->AddComponent<AppOpenedAd>();
    appOpen->_appOpenAdUnits = {{"AO0", false}};
    banner = root->AddComponent<BannerAd>();
    banner->_bannerAdUnits = {{"B0", false, AdPosition::Bottom, BannerType::Normal}};
    engine.CreateObject("AdMobInitialization", root)->AddComponent<AdMobInitialization>();

    // The three formats raise events of the same names, so each gets a prefix. In an expected
    // trace R.OnAdLoadFail is therefore the manager's event, while a bare loadFail is the caller's
    // own callback.
    Watch(manager->InterstitialAdEvents(), "I.");
    Watch(manager->RewardedAdEvents(), "R.");
    Watch(manager->RewardedInterstitialAdEvents(), "RI.");
    manager->_onAdNotAvailable.AddListener(Note("NotAvailable"));
    manager->_onInstantAdLoading.AddListener(Note("InstantLoading"));
    manager->_onInstantAdFinished.AddListener(Note("InstantFinished"));
  }

  // Returns a callback that appends the name to the trace. The name is captured by value and
  // survives the call, but the fixture is captured by pointer and must outlive every listener made
  // here.
  Action Note(const std::string& name) {
    return [this, name] { trace.push_back(name); };
  }
  void Watch(AdEvents& events, const std::string& prefix) {
    events.OnAdCalled().AddListener(Note(prefix + "OnAdCalled"));
    events.OnAdLoadFail().AddListener(Note(prefix + "OnAdLoadFail"));
    events.OnAdViewFail().AddListener(Note(prefix + "OnAdViewFail"));
  }

  // Plays the part of the consent scene that has started the SDK. In this mode the manager waits
  // for the splash's flag and sets its own _initialized afterwards, so the gate needs frames to
  // follow.
  void Initialise() { CmpSplash::_admobInitialized = true; }
  // Brings up the SDK flag and the connection, then runs half a second for the manager to notice
  // both. That is enough for the first queued entry to replay but shorter than kDelay, so a second
  // entry is still waiting on return. A failed ASSERT leaves just this helper; the calling test
  // goes on.
  void OpenGate() {
    Initialise();
    // The check delay of 100000 s lies far beyond the time these tests run the engine.
    CreateDetector(/*checkDelay=*/100000.0f);
    GoOnline();
    engine.RunFor(0.5);
    ASSERT_TRUE(manager->CanShowAd());
  }
  // Reads what arrived at the network, in order of arrival, so an entry still waiting in the
  // manager's queue does not appear.
  static std::vector<std::string> RequestedUnits() {
    std::vector<std::string> units;
    for (const auto& request : ads().Requests()) units.push_back(request.adUnitId);
    return units;
  }

  AdManager* manager = nullptr;
  InterstitiallAd* interstitial = nullptr;
  RewardeddAd* rewarded = nullptr;
  InterstitialRewardedAd* rewardedInterstitial = nullptr;
  AppOpenedAd* appOpen = nullptr;
  BannerAd* banner = nullptr;
  Trace trace;
};

TEST_F(AdManagerRequestsTest, OfflineLoadsWaitForTheSdkAndTheConnectionThenRunInOrderOneDelayApart) {
  engine.Frame();
  EXPECT_TRUE(ads().RaiseAdEventsOnMainThread());
  // Three different indexes make three entries; repeating an index would merge with the entry
  // already queued.
  for (int i = 0; i < 3; ++i) manager->LoadInterstitialAd(i);
  EXPECT_EQ(manager->_adLoadRequests.size(), 3u);

  // Online but the SDK not yet initialised: nothing goes out.
  CreateDetector(/*checkDelay=*/100000.0f);
  GoOnline();
  // Five seconds is two and a half delays, so a drain that looked at the connection alone would
  // already have sent requests.
  engine.RunFor(5.0);
  EXPECT_TRUE(ads().Requests().empty());

  log.Clear();
  Initialise();
  // The first entry goes out as soon as the SDK flag is seen and the others follow at steps of 2
  // s, so they leave at about 0, 2 and 4 s, inside the 6 s window.
  engine.RunFor(3 * kDelay);
  EXPECT_TRUE(log.Contains("Ad Manager Dequeue"));
  ASSERT_EQ(RequestedUnits(), (std::vector<std::string>{"I0", "I1", "I2"}));
  const auto requests = ads().Requests();
  for (size_t i = 1; i < requests.size(); ++i) {
    // With a delay of 2 s, gaps from 1.95 to 2.05 s pass; the slack allows for the frame on which
    // a replay happens to land.
    EXPECT_NEAR(requests[i].realTime - requests[i - 1].realTime, kDelay, 0.05) << "gap " << i;
  }
  EXPECT_TRUE(manager->_adLoadRequests.empty());
}

TEST_F(AdManagerRequestsTest, AReplayThatMeetsAClosedGateQueuesItselfAgainAndRunsOnceOnline) {
  manager->LoadInterstitialAd(0);
  manager->LoadInterstitialAd(1);
  OpenGate();  // I0 replays at once
  ASSERT_EQ(RequestedUnits(), (std::vector<std::string>{"I0"}));

  SetOffline();
  engine.RunFor(4 * kDelay);  // I1 replays into a closed gate, again and again
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"I0"}));
  // A replay takes the entry off the queue and repeats the load, which meets the closed gate and
  // queues itself once more. The size therefore stays at one over four delays instead of dropping
  // to zero, which would lose the request, or growing.
  EXPECT_EQ(manager->_adLoadRequests.size(), 1u);

  SetOnline();
  // Two delays rather than one, because the drain may be in the middle of a wait when the
  // connection returns.
  engine.RunFor(2 * kDelay);
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"I0", "I1"}));
  EXPECT_TRUE(manager->_adLoadRequests.empty());
}

TEST_F(AdManagerRequestsTest, AQueuedAppOpenLoadReportsToTheCallerCallbacks) {
  manager->LoadAppOpenAd(0, true, Note("requested"), Note("loaded"), Note("failed"), Note("open"), Note("close"),
                         Note("viewed"), Note("viewFailed"));
  // Even "requested" stays silent while the load is queued; it belongs to the moment the request
  // really goes out.
  EXPECT_TRUE(trace.empty());
  OpenGate();
  engine.RunFrames(3);
  EXPECT_EQ(trace, (Trace{"requested", "loaded"}));
  ASSERT_TRUE(manager->IsAppOpenAvailable(-1));

  trace.clear();
  // The show is given no callbacks, so the open, viewed and close entries below must come from
  // those stored with the queued load.
  manager->ShowAppopenAd(-1);
  engine.RunFor(1.5);
  // Reloading after the close reports to the same callbacks again.
  EXPECT_EQ(trace, (Trace{"open", "viewed", "close", "requested", "loaded"}));
}

// The manager's guarantees when no ad can be had, one row per request and
// situation: what fires, in order, and nothing more for a while after.
TEST_F(AdManagerRequestsTest, FailureTableRowByRow) {
  // GateClosed stops a request before any ad is involved, and NoReadyAd opens the gate with
  // nothing loaded. LoadFails makes the network answer with no fill, while ShowFails fills the
  // load and fails when the ad is shown.
  enum class Situation { GateClosed, NoReadyAd, LoadFails, ShowFails };
  struct Row {
    const char* name;
    Situation situation;
    // A plain function pointer, so the lambdas below must stay without captures; they reach the
    // fixture through the argument.
    void (*request)(AdManagerRequestsTest&);
    Trace expected;
  };
  auto displayInterstitial = [](AdManagerRequestsTest& t) {
    t.manager->DisplayInterstitialAd(0, false, t.Note("open"), t.Note("close"), t.Note("viewed"), t.Note("viewFail"));
  };
  auto displayRewarded = [](AdManagerRequestsTest& t) {
    t.manager->DisplayRewardedAd(0, false, t.Note("open"), t.Note("close"), t.Note("viewed"), t.Note("viewFail"),
                                 t.Note("reward"));
  };
  auto displayRewardedInterstitial = [](AdManagerRequestsTest& t) {
    t.manager->DisplayRewardedInterstitialAd(0, false, t.Note("open"), t.Note("close"), t.Note("viewed"),
                                             t.Note("viewFail"), t.Note("reward"));
  };
  auto instantInterstitial = [](AdManagerRequestsTest& t) {
    t.manager->InstantInterstitialAd(0, nullptr, nullptr, t.Note("loadFail"), t.Note("open"), t.Note("close"),
                                     t.Note("viewed"), t.Note("viewFail"));
  };
  auto instantRewarded = [](AdManagerRequestsTest& t) {
    t.manager->InstantRewardedAd(0, nullptr, nullptr, t.Note("loadFail"), t.Note("open"), t.Note("close"),
                                 t.Note("viewed"), t.Note("viewFail"), t.Note("reward"));
  };
  auto instantRewardedInterstitial = [](AdManagerRequestsTest& t) {
    t.manager->InstantRewardedInterstitialAd(0, nullptr, nullptr, t.Note("loadFail"), t.Note("open"), t.Note("close"),
                                             t.Note("viewed"), t.Note("viewFail"), t.Note("reward"));
  };
  auto showAppOpen = [](AdManagerRequestsTest& t) {
    t.manager->ShowAppopenAd(-1, nullptr, t.Note("appOpenNotAvailable"), t.Note("viewFail"), t.Note("open"),
                             t.Note("close"));
  };
  // Within a failing row the caller's callback comes first, then InstantFinished, then
  // NotAvailable, then the format's own event. Interstitials never raise NotAvailable, rewarded
  // ads do in each row, and rewarded interstitials do except for an instant request at a closed
  // gate. Each InstantLoading is matched by one InstantFinished, which matters because the
  // overlay's wait indicator stays up until it is told to hide.
  const std::vector<Row> rows = {
      {"display interstitial, gate closed", Situation::GateClosed, displayInterstitial, {"I.OnAdCalled"}},
      {"display interstitial, no ad", Situation::NoReadyAd, displayInterstitial, {"I.OnAdCalled"}},
      {"display interstitial, show fails",
       Situation::ShowFails,
       displayInterstitial,
       {"I.OnAdCalled", "viewFail", "I.OnAdViewFail"}},
      {"display rewarded, gate closed", Situation::GateClosed, displayRewarded, {"R.OnAdCalled", "NotAvailable"}},
      {"display rewarded, no ad", Situation::NoReadyAd, displayRewarded, {"R.OnAdCalled", "NotAvailable"}},
      {"display rewarded, show fails",
       Situation::ShowFails,
       displayRewarded,
       {"R.OnAdCalled", "viewFail", "NotAvailable", "R.OnAdViewFail"}},
      {"display rewarded interstitial, gate closed",
       Situation::GateClosed,
       displayRewardedInterstitial,
       {"RI.OnAdCalled", "NotAvailable"}},
      {"display rewarded interstitial, no ad",
       Situation::NoReadyAd,
       displayRewardedInterstitial,
       {"RI.OnAdCalled", "NotAvailable"}},
      {"display rewarded interstitial, show fails",
       Situation::ShowFails,
       displayRewardedInterstitial,
       {"RI.OnAdCalled", "viewFail", "NotAvailable", "RI.OnAdViewFail"}},
      {"instant interstitial, gate closed", Situation::GateClosed, instantInterstitial, {"I.OnAdCalled"}},
      {"instant interstitial, load fails",
       Situation::LoadFails,
       instantInterstitial,
       {"I.OnAdCalled", "InstantLoading", "loadFail", "InstantFinished", "I.OnAdLoadFail"}},
      {"instant interstitial, show fails",
       Situation::ShowFails,
       instantInterstitial,
       {"I.OnAdCalled", "InstantLoading", "viewFail", "InstantFinished", "I.OnAdViewFail"}},
      {"instant rewarded, gate closed", Situation::GateClosed, instantRewarded, {"R.OnAdCalled", "NotAvailable"}},
      {"instant rewarded, load fails",
       Situation::LoadFails,
       instantRewarded,
       {"R.OnAdCalled", "InstantLoading", "loadFail", "InstantFinished", "NotAvailable", "R.OnAdLoadFail"}},
      {"instant rewarded, show fails",
       Situation::ShowFails,
       instantRewarded,
       {"R.OnAdCalled", "InstantLoading", "viewFail", "InstantFinished", "NotAvailable", "R.OnAdViewFail"}},
      {"instant rewarded interstitial, gate closed",
       Situation::GateClosed,
       instantRewardedInterstitial,
       {"RI.OnAdCalled"}},
      {"instant rewarded interstitial, load fails",
       Situation::LoadFails,
       instantRewardedInterstitial,
       {"RI.OnAdCalled", "InstantLoading", "loadFail", "InstantFinished", "NotAvailable", "RI.OnAdLoadFail"}},
      {"instant rewarded interstitial, show fails",
       Situation::ShowFails,
       instantRewardedInterstitial,
       {"RI.OnAdCalled", "InstantLoading", "viewFail", "InstantFinished", "NotAvailable", "RI.OnAdViewFail"}},
      {"show app open, gate closed", Situation::GateClosed, showAppOpen, {}},
      {"show app open, no ad", Situation::NoReadyAd, showAppOpen, {"appOpenNotAvailable"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdManagerRequestsTest& t = *this;
    // The rows share one network and one manager, so a no-fill or failing-show setting must not
    // leak into the next row. The main-thread setting is made again right after the reset.
    ads().Reset();
    ads().SetRaiseAdEventsOnMainThread(true);
    // Fresh wrappers' state: destroy any ad left by an earlier row.
    interstitial->DestroyInterstitialAd(-1, true);
    rewarded->DestroyRewardedAd(-1, true);
    rewardedInterstitial->DestroyRewardedInterstitialAd(-1, true);
    appOpen->DestroyAppOpenAd(-1, true);
    if (row.situation == Situation::GateClosed) {
      // Both flags have to go: the splash's flag is the one the manager waits for in this mode,
      // while _initialized is the one the gate reads. An earlier row may have left the gate open
      // through the second.
      CmpSplash::_admobInitialized = false;
      manager->_initialized = false;
    } else {
      manager->_initialized = true;
      // The first row that needs an open gate creates the detector. Later rows find it still
      // online, so setting _initialized is enough for them.
      if (!ConnectionDetector::Main) OpenGate();
    }
    if (row.situation == Situation::LoadFails) ads().SetDefaultFill(Fill::NoFill());
    if (row.situation == Situation::ShowFails) {
      ads().SetDefaultFill(Fill::Served());
      // These are the three formats with a show-fails row; app-open has none.
      for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial}) {
        ads().SetMode(format, SimAdNetworkSdk::Mode::FailShow);
      }
      // Display rows need a ready ad first; instant rows load their own.
      manager->LoadInterstitialAd(0);
      manager->LoadRewardedAd(0);
      manager->LoadRewardedInterstitialAd(0);
      engine.RunFrames(5);
    }
    engine.RunFrames(2);
    // Cleared after the preparation, so what the preloads and destroyed ads wrote does not count.
    // From here the comparison is exact, and a callback that fires twice or late within the 3 s
    // fails the row.
    trace.clear();
    row.request(t);
    engine.RunFor(3.0);
    EXPECT_EQ(trace, row.expected);
  }
}

TEST_F(AdManagerRequestsTest, AnInterstitialShownWithNothingReadyLogsTheUnitsWarningOnly) {
  OpenGate();
  log.Clear();
  manager->DisplayInterstitialAd(0, false, Note("open"), Note("close"), Note("viewed"), Note("viewFail"));
  engine.RunFor(2.0);
  // None of the four callbacks fires, not even viewFail, which the table above reserves for an ad
  // that was there and failed to show. A caller that must go on after a missing interstitial
  // cannot rely on them.
  EXPECT_EQ(trace, (Trace{"I.OnAdCalled"}));
  EXPECT_GE(log.CountLevel(LogLevel::Warning), 1);
}

TEST_F(AdManagerRequestsTest, GateRulesOfTheOtherRequests) {
  // Ignored while closed: collapsible banners, native shows, app-open shows.
  manager->CollapsibleBannerAd(0);
  manager->ShowAppopenAd(-1);
  // Queued while closed: banner loads and destroys, loads of every format.
  manager->DisplayBannerAd(0);
  manager->DestroyBannerAd(0, false);
  manager->LoadRewardedAd(0);
  manager->LoadRewardedInterstitialAd(0);
  manager->LoadAppOpenAd(0);
  // The banner load, its destroy and three loads make five; the two ignored calls left nothing.
  // Load and destroy of the same banner count as different requests and are not merged.
  EXPECT_EQ(manager->_adLoadRequests.size(), 5u);
  // Not gated: the one-time load goes straight to the wrapper.
  manager->LoadInterstitialAdOneTime(1);
  engine.RunFrames(2);
  // I1 went out with no detector and no SDK flag, and it left the five queued entries untouched.
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"I1"}));

  OpenGate();
  engine.RunFor(6 * kDelay);
  // Five entries were replayed but four new ids appear, since the destroy sends nothing to the
  // network. The rest keep the order in which they were queued.
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"I1", "B0", "R0", "RI0", "AO0"}));
  EXPECT_TRUE(manager->_adLoadRequests.empty());
}

TEST_F(AdManagerRequestsTest, StateQueriesReadTheWrappers) {
  OpenGate();
  EXPECT_FALSE(manager->IsRewardedAvailable(-1));
  manager->LoadRewardedAd(1);
  engine.RunFrames(3);
  EXPECT_TRUE(manager->IsRewardedAvailable(1));
  EXPECT_EQ(manager->LastRewardedAdIndex(), 1);
  // An index of -1 asks about the units as a whole: it was false before the load and is true now,
  // though unit 1 alone is ready.
  EXPECT_TRUE(manager->IsRewardedAvailable(-1));

  EXPECT_FALSE(manager->RestrictBackgroundAppOpen());
  // The setter has to reach the app-open wrapper's own field, which is read directly below, and
  // the manager's getter must agree with it.
  manager->SetRestrictBackgroundAppOpen(true);
  EXPECT_TRUE(appOpen->RestrictBackgroundAppOpen);
  EXPECT_TRUE(manager->RestrictBackgroundAppOpen());
}

TEST_F(AdManagerRequestsTest, RequestsForAMissingWrapperDoNothing) {
  // A manager built without wrappers in a scene of its own.
  AdManager::Main = nullptr;
  GameObject* root = nullptr;
  {
    // Main had to be cleared before this point, because a manager that starts while another one is
    // Main removes its own object.
    Engine::BuildScope build(engine);
    root = engine.CreateObject("Bare");
    root->AddComponent<AdManager>();
  }
  engine.Frame();
  AdManager* bare = root->GetComponent<AdManager>();
  ASSERT_NE(bare, nullptr);
  bare->RewardedAdEvents().OnAdCalled().AddListener(Note("called"));
  bare->_onAdNotAvailable.AddListener(Note("NotAvailable"));
  bare->LoadInterstitialAd(0);
  bare->DisplayRewardedAd(0, false);
  bare->InstantRewardedAd(0);
  // The gate is closed here, yet nothing is queued: a request without its wrapper is dropped, and
  // neither OnAdCalled nor NotAvailable is raised for it.
  EXPECT_TRUE(bare->_adLoadRequests.empty());
  EXPECT_TRUE(trace.empty());

  log.Clear();
  bare->StopRewardedLoading(0);
  EXPECT_FALSE(bare->IsInterstitialAvailable(-1));
  // The log was cleared after the requests above, so the two errors belong to the stop and the
  // availability query.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

// An hour offline with the game's request pattern: a banner load every 5 s,
// an interstitial load per level start and a rewarded load after each reward
// offer, about one level a minute.
TEST_F(AdManagerRequestsTest, AnHourOfflineKeepsOneEntryPerDistinctRequest) {
  int calls = 0;
  auto note = [this](const std::string& name) { return Note(name); };
  // The loop only counts out the schedule of calls; the engine is not run, so nothing is replayed
  // in between.
  for (int second = 0; second < 3600; second += 5) {
    manager->DisplayBannerAd(-1, nullptr, note("banner"));
    ++calls;
    if (second % 60 == 0) {
      manager->LoadInterstitialAd(-1, nullptr, note("interstitial"));
      manager->LoadRewardedAd(-1, nullptr, note("rewarded"));
      calls += 2;
    }
  }
  // 3600 / 5 gives 720 banner calls, and 3600 / 60 gives 60 calls for each of the other two: 720 +
  // 120 = 840.
  EXPECT_EQ(calls, 840);
  // Calls merge by request and arguments such as the index. The callbacks take no part in the
  // comparison, since each call here passes a newly made one.
  EXPECT_EQ(manager->_adLoadRequests.size(), 3u);

  // Distinct requests stay, in the order of their latest calls: a destroy
  // after the last banner load keeps the banner destroyed once replayed.
  manager->DestroyBannerAd(0, false);
  manager->LoadInterstitialAd(2);
  EXPECT_EQ(manager->_adLoadRequests.size(), 5u);
  // The 721st banner call. It adds no entry but moves the banner load from before the destroy to
  // the end of the queue.
  manager->DisplayBannerAd(-1, nullptr, note("banner"));
  EXPECT_EQ(manager->_adLoadRequests.size(), 5u);

  OpenGate();
  engine.RunFor(6 * kDelay);
  // The last minute of the loop left interstitial, rewarded, banner. After the three calls above
  // the order is interstitial, rewarded, destroy, interstitial 2, banner, which gives these four
  // ids, with -1 resolving to unit 0.
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"I0", "R0", "I2", "B0"}));
  // One banner load, whose success reaches every caller that queued it.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "banner"), 721);
}

// Two callers that queue the same load offline each hear its result, in the
// order they asked, once the device is back; the load itself runs once.
struct MergedCase {
  // Becomes the suffix of the generated test name, so it must be unique and made of letters,
  // digits and underscores, as in no_fill.
  const char* name;
  Fill fill;
  Trace expected;
};

// Adds the parameter to the shared fixture, so each case gets a manager, queue and trace of its
// own.
class MergedRequestTest : public AdManagerRequestsTest, public ::testing::WithParamInterface<MergedCase> {};

TEST_P(MergedRequestTest, AMergedRequestReportsToEveryCallerThatQueuedIt) {
  const MergedCase& c = GetParam();
  ads().SetFill(AdFormat::Rewarded, c.fill);
  manager->LoadRewardedAd(1, Note("first requested"), Note("first loaded"), Note("first failed"));
  manager->LoadRewardedAd(1, Note("second requested"), Note("second loaded"), Note("second failed"));
  // A call without callbacks merges like the others and must neither add to the trace nor displace
  // the callbacks already collected.
  manager->LoadRewardedAd(1);
  EXPECT_EQ(manager->_adLoadRequests.size(), 1u);
  OpenGate();
  engine.RunFrames(3);
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"R1"}));
  // Results are grouped by stage, not by caller: both hear "requested" before either hears the
  // outcome. The manager's own fail event comes once, after both callers, because a single load
  // ran.
  EXPECT_EQ(trace, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Queue, MergedRequestTest,
    ::testing::Values(
        MergedCase{"filled", Fill::Served(), {"first requested", "second requested", "first loaded", "second loaded"}},
        MergedCase{"no_fill",
                   Fill::NoFill(),
                   {"first requested", "second requested", "first failed", "second failed", "R.OnAdLoadFail"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(AdServicesSceneTest, TheManagersNoticesDriveTheOverlay) {
  // A rig of its own instead of the fixture above, so the listeners under test are the ones
  // BuildAdServices wires up and not ones added by a test.
  testing::AdsRig rig;
  {
    Engine::BuildScope build(rig.engine);
    BuildAdServices(rig.engine);
  }
  rig.engine.Frame();
  AdManager* manager = AdManager::Main;
  ASSERT_NE(manager, nullptr);
  auto* overlay = rig.engine.FindComponent<AdsLoading>();
  ASSERT_NE(overlay, nullptr);

  manager->_onInstantAdLoading.Invoke();
  EXPECT_TRUE(overlay->_isDisplayingWait);
  manager->_onInstantAdFinished.Invoke();
  EXPECT_FALSE(overlay->_isDisplayingWait);

  // Offline must come first, because the overlay picks its answer by the connection: a toast when
  // online, the no-internet panel with a routine waiting for the network when offline.
  rig.SetOffline();
  manager->_onAdNotAvailable.Invoke();
  EXPECT_TRUE(overlay->noInternetRoutine);
}

}  // namespace
}  // namespace stunt
