/*
 * Drives the simulated ad, consent and service SDKs through an Engine and checks when their
 * answers arrive and what they carry. A test makes a call whose callback writes to a local
 * variable, lets engine time pass with RunFor, and then reads that variable. Service answers come
 * from a worker thread and need a Drain as well. Reachability, probe results, latencies and the
 * default SDK instances are shared by the process, so tests start from a new Engine and set what
 * they depend on. The consent tests go further and treat a run of engines as successive launches
 * that share nothing but a store file.
 */
#include "platform/sdk/sim_network.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/host_calendar.h"
#include "platform/device/host_device.h"
#include "platform/engine/engine.h"
#include "platform/sdk/banner_view.h"
#include "platform/sdk/full_screen_ad.h"
#include "platform/sdk/sim_ad_network_sdk.h"
#include "platform/sdk/sim_consent_sdk.h"
#include "platform/sdk/sim_service_sdk.h"

namespace stunt {
namespace {

using Fill = SimAdNetworkSdk::Fill;

// The ways a phone is cut off: no route, or a route where nothing answers.
struct Cutoff {
  const char* name;
  bool noRoute;
  bool probesFail;
};
constexpr Cutoff kCutoffs[] = {{"no route", true, false}, {"probes fail", false, true}, {"both", true, true}};

// Sets both switches for every row, so nothing carries over from the row before. The "probes fail"
// row, for instance, puts the local network route back after "no route" took it away.
void CutOff(const Cutoff& cut) {
  HostDevice::Default().SetInternetReachability(cut.noRoute ? NetworkReachability::NotReachable
                                                            : NetworkReachability::ReachableViaLocalAreaNetwork);
  SimNetwork::SetProbesSucceed(!cut.probesFail);
}

// The route comes back as carrier data, while the "probes fail" row keeps a local network route,
// so the online half runs on the other kind of route.
void Reconnect() {
  HostDevice::Default().SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  SimNetwork::SetProbesSucceed(true);
}

TEST(SimNetworkTest, EveryServiceCallFailsWithTheNetworkErrorOfflineAndSucceedsOnceBackOnline) {
  for (const Cutoff& cut : kCutoffs) {
    SCOPED_TRACE(cut.name);
    // One engine per row. A row ends with the consent status at NotRequired, and the next row's
    // offline check would fail if that status survived.
    Engine engine;
    SimAdNetworkSdk& ads = SimAdNetworkSdk::Default();
    ads.SetRaiseAdEventsOnMainThread(true);
    // One served fill is scripted for two loads, and the second, online load is the one meant to
    // take it.
    ads.ScriptFills("unit", {Fill::Served()});
    SimConsentSdk& consent = SimConsentSdk::Default();
    SimServiceSdk services;

    CutOff(cut);
    std::optional<AdError> loadError;
    bool loaded = false;
    ads.LoadFullScreenAd(AdFormat::Rewarded, "unit", {},
                         [&](std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& e) {
                           loaded = ad != nullptr;
                           loadError = e;
                         });
    std::optional<ConsentError> consentError;
    consent.RequestConsentInfoUpdate({}, [&](const std::optional<ConsentError>& e) { consentError = e; });
    // Starts empty, so a Faulted value below also proves that the callback ran.
    std::optional<ServiceTaskStatus> fetch;
    services.RemoteConfig().FetchAsync(0.0, [&](ServiceTaskStatus s) { fetch = s; });
    // The fetch callback runs on the service worker. Draining waits for it, so fetch can be read
    // on this thread afterwards, while the ad and consent answers need the engine to run.
    services.Drain();
    engine.RunFor(0.5);
    EXPECT_FALSE(loaded);
    ASSERT_TRUE(loadError);
    EXPECT_EQ(loadError->code, SimAdNetworkSdk::kNetworkErrorCode);
    EXPECT_EQ(loadError->message, SimAdNetworkSdk::kNetworkErrorMessage);
    ASSERT_TRUE(consentError);
    // The online half ends in NotRequired, so ruling it out here shows that the failed update did
    // not already settle the status.
    EXPECT_NE(consent.GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_EQ(fetch, ServiceTaskStatus::Faulted);
    EXPECT_EQ(services.RemoteConfig().Info().lastFetchStatus, LastFetchStatus::Failure);

    // Back online the same calls go through, and the scripted fill was not used up offline.
    Reconnect();
    loadError.reset();
    ads.LoadFullScreenAd(AdFormat::Rewarded, "unit", {},
                         [&](std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& e) {
                           loaded = ad != nullptr;
                           loadError = e;
                         });
    consentError.reset();
    // A successful update passes no error, so an empty consentError would look the same as an
    // answer that never came. This flag tells them apart.
    bool consentAnswered = false;
    consent.RequestConsentInfoUpdate({}, [&](const std::optional<ConsentError>& e) {
      consentAnswered = true;
      consentError = e;
    });
    // fetch still holds Faulted from the offline half, so Completed can come from nothing but this
    // second call.
    services.RemoteConfig().FetchAsync(0.0, [&](ServiceTaskStatus s) { fetch = s; });
    services.Drain();
    engine.RunFor(0.5);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(loadError);
    EXPECT_TRUE(consentAnswered);
    EXPECT_FALSE(consentError);
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_EQ(fetch, ServiceTaskStatus::Completed);
  }
}

// When each answer of a seeded run arrives, in real seconds after its call.
std::vector<double> AnswerTimes(uint64_t seed) {
  Engine engine;
  // The caller checks the ad answers against the first range, 0.05 to 0.8 seconds.
  SimNetwork::SetLatency({0.05, 0.8}, {0.05, 0.3}, seed);
  SimAdNetworkSdk& ads = SimAdNetworkSdk::Default();
  ads.SetRaiseAdEventsOnMainThread(true);
  std::vector<double> times;
  for (int i = 0; i < 6; ++i) {
    // All six requests go out before the engine runs, so the clock reading at an answer is the
    // delay of its request. The list is in order of arrival, not of request.
    ads.RequestAd(AdFormat::Interstitial, "unit", {},
                  [&](const AdResponse&) { times.push_back(engine.clock().RealTime()); });
  }
  // One second covers the longest delay of 0.8 plus the frame that delivers it, so no answer is
  // cut off.
  engine.RunFor(1.0);
  return times;
}

TEST(SimNetworkTest, LatenciesAreDrawnFromTheSeedWithinTheRangeAndNeverInsideTheCall) {
  const std::vector<double> first = AnswerTimes(7);
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(AnswerTimes(7), first);
  EXPECT_NE(AnswerTimes(8), first);
  for (const double t : first) {
    EXPECT_GE(t, 0.05);
    // An answer waits for the next frame once its delay is over, so the upper bound allows one
    // frame of 1/30 second: a delay of 0.8 may be seen at about 0.833.
    EXPECT_LE(t, 0.8 + 1.0 / 30.0);
  }
  // Times are in arrival order, so equal ends would mean that all six requests shared one delay
  // instead of drawing their own.
  EXPECT_NE(first.front(), first.back());
}

// Gives the tests two empty scenes and starts in A, so that a change to B is at hand as the event
// that releases a late answer. The engine member is built before the constructor body uses it.
class SimLateAnswerTest : public ::testing::Test {
 protected:
  SimLateAnswerTest() {
    engine.catalog().Add("A", [](Engine&) {});
    engine.catalog().Add("B", [](Engine&) {});
    engine.LoadScene("A");
    // Runs the change to A to its end here, so that it cannot be taken for the scene change a test
    // is about to make.
    engine.RunFrames(2);
    sim().SetRaiseAdEventsOnMainThread(true);
  }
  static SimAdNetworkSdk& sim() { return SimAdNetworkSdk::Default(); }
  Engine engine;
};

TEST_F(SimLateAnswerTest, ALateLoadAnswersOnlyAfterTheSceneChangedOrTheViewWasDestroyed) {
  sim().SetMode(AdFormat::Interstitial, SimAdNetworkSdk::Mode::Late);
  bool answered = false;
  sim().LoadFullScreenAd(
      AdFormat::Interstitial, "unit", {},
      [&](std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>&) { answered = ad != nullptr; });
  // Far longer than a normal answer takes, which shows that waiting alone does not release a late
  // load.
  engine.RunFor(5.0);
  EXPECT_FALSE(answered);
  engine.LoadScene("B");
  engine.RunFor(0.5);
  EXPECT_TRUE(answered);

  // A banner view's late answer still reaches the listeners it had when destroyed.
  sim().SetMode(AdFormat::Banner, SimAdNetworkSdk::Mode::Late);
  std::vector<std::string> events;
  auto view = sim().CreateBannerView("banner", AdSize::Standard(), AdPosition::Bottom);
  // The handlers go by position: loaded, failed, impression, paid. Swapping two of the same
  // signature would still compile and would mislabel the events.
  view->SetHandlers({[&] { events.push_back("loaded"); }, [&](const AdError&) { events.push_back("failed"); },
                     [&] { events.push_back("impression"); }, [&](const AdValue&) { events.push_back("paid"); }});
  view->LoadAd({});
  engine.RunFor(3.0);
  EXPECT_TRUE(events.empty());
  view->Destroy();
  engine.RunFor(0.5);
  // The answer brings the loaded event alone. A destroyed view is not on screen, so no impression
  // or paid event follows.
  EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
  // The destroyed view keeps its entry in the sim's list, but the late answer does not mark it as
  // loaded.
  EXPECT_FALSE(sim().BannerViews().at(0).loaded);
}

TEST_F(SimLateAnswerTest, AShownBannerRefreshesAtTheIntervalWithItsPaidEventEachTime) {
  sim().SetBannerRefreshSeconds(30.0);
  std::vector<std::string> events;
  auto view = sim().CreateBannerView("banner", AdSize::Standard(), AdPosition::Bottom);
  view->SetHandlers({[&] { events.push_back("loaded"); }, [&](const AdError&) { events.push_back("failed"); },
                     [&] { events.push_back("impression"); }, [&](const AdValue&) { events.push_back("paid"); }});
  view->LoadAd({});
  view->Show();
  // One second short of the interval: the first load has been shown and paid, and no refresh is
  // due yet.
  engine.RunFor(29.0);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid"}));
  // Now at 31 seconds, just past the first refresh, which repeats the whole loaded, impression,
  // paid sequence.
  engine.RunFor(2.0);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid", "loaded", "impression", "paid"}));
  EXPECT_EQ(sim().RequestsFor("banner").size(), 2u);

  // A refresh that finds no fill keeps the ad up; a hidden banner waits until shown.
  sim().SetFill("banner", Fill::NoFill());
  // Now at 61 seconds, so the second refresh has come due and met the missing fill.
  engine.RunFor(30.0);
  EXPECT_EQ(events.back(), "failed");
  EXPECT_TRUE(sim().BannerViews().at(0).loaded);
  sim().SetFill("banner", Fill::Served());
  view->Hide();
  // The count is taken after a first hidden minute, so a request already under way when the banner
  // was hidden cannot disturb the comparison. The second minute spans two more intervals and must
  // add none.
  engine.RunFor(60.0);
  const size_t requestsWhileHidden = sim().RequestsFor("banner").size();
  engine.RunFor(60.0);
  EXPECT_EQ(sim().RequestsFor("banner").size(), requestsWhileHidden);
  view->Show();
  engine.RunFor(1.0);
  // Showing the banner makes one request within a second, since a refresh is overdue. The
  // intervals missed while hidden are not made up one by one.
  EXPECT_EQ(sim().RequestsFor("banner").size(), requestsWhileHidden + 1);
  EXPECT_EQ(events.back(), "paid");
}

TEST(SimConsentStoreTest, TheAnswerOutlivesTheLaunchUnlessTheRegionChanged) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "stunt_consent_store_test";
  // A store left by an interrupted run would already hold an answer, and the first launch would
  // then show no form.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "consent.state").string();
  struct Launch {
    const char* name;
    bool regionRequires;
    bool formShown;
    bool adsAllowed;
  };
  // The player denies on the first launch; the second remembers; a launch in a
  // region without the requirement forgets, so the next required one asks again.
  const Launch launches[] = {
      {"first", true, true, false},
      {"second", true, false, false},
      {"other region", false, false, true},
      {"back in the region", true, true, false},
  };
  // The rows depend on their order, because each launch reads what the earlier ones left in the
  // same file.
  for (const Launch& launch : launches) {
    SCOPED_TRACE(launch.name);
    Engine engine;  // a relaunch: the sim starts from nothing but its store
    SimConsentSdk& sim = SimConsentSdk::Default();
    sim.SetStoreFile(file);
    sim.SetRegionRequiresConsent(launch.regionRequires);
    sim.SetFormChoice(SimConsentSdk::FormChoice::Denies);
    // The form is asked for inside the update's callback, so whether it is required is decided on
    // the updated information.
    sim.RequestConsentInfoUpdate(
        {}, [&](const std::optional<ConsentError>&) { sim.LoadAndShowConsentFormIfRequired(nullptr); });
    engine.RunFor(1.0);
    // The count belongs to this launch alone, since the new engine set the sim back to zero.
    EXPECT_EQ(sim.FormsShown(), launch.formShown ? 1 : 0);
    EXPECT_EQ(sim.CanRequestAds(), launch.adsAllowed);
  }
  std::filesystem::remove_all(folder);
}

// The answer is dated by the device's clock and expires a lifetime later (13
// months by default, or as set): the launch after that asks again, and the new
// answer starts a new lifetime. A store written before answers were dated keeps
// its answer, counted from the launch that read it.
TEST(SimConsentStoreTest, TheAnswerExpiresALifetimeAfterItWasGiven) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "stunt_consent_expiry_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "consent.state").string();
  constexpr std::int64_t kDay = DeviceClock::kSecondsPerDay;
  struct Launch {
    const char* name;
    std::int64_t daysLater;     // since the launch before
    std::int64_t lifetimeDays;  // 0: the default
    bool formShown;
  };
  // The days add up across rows. The answer of day 0 still holds on day 365 and has expired on day
  // 396, where a new one is given. With a lifetime of 7 days that one holds on day 402, at 6 days
  // old, and is asked for again on day 403, so an age equal to the lifetime already counts as
  // expired.
  const Launch launches[] = {
      {"first", 0, 0, true},
      {"a year later", 365, 0, false},
      {"thirteen months after the answer", 31, 0, true},
      {"a day later", 1, 0, false},
      {"a shorter lifetime, not yet over", 5, 7, false},
      {"a shorter lifetime, over", 1, 7, true},
  };
  // Lives outside the loop so that the date carries on from launch to launch while the engines
  // come and go.
  HostCalendar calendar;
  calendar.SetUtcSeconds(HostCalendar::kEpochOfRuns);
  for (const Launch& launch : launches) {
    SCOPED_TRACE(launch.name);
    calendar.MoveOn(launch.daysLater * kDay);
    Engine engine;
    calendar.Attach(engine.clock());
    DeviceClock::Install(&calendar);
    SimConsentSdk& sim = SimConsentSdk::Default();
    // Zero leaves the sim's own default lifetime in place.
    if (launch.lifetimeDays > 0) sim.SetAnswerLifetimeSeconds(launch.lifetimeDays * kDay);
    sim.SetStoreFile(file);
    sim.SetRegionRequiresConsent(true);
    sim.RequestConsentInfoUpdate(
        {}, [&](const std::optional<ConsentError>&) { sim.LoadAndShowConsentFormIfRequired(nullptr); });
    engine.RunFor(1.0);
    EXPECT_EQ(sim.FormsShown(), launch.formShown ? 1 : 0);
    // True both for a remembered answer and for one just given, so the form count above is what
    // tells the two apart.
    EXPECT_EQ(sim.GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(sim.CanRequestAds());
    // The calendar outlives this engine, so it must let go of the engine's clock before the clock
    // is destroyed at the end of the pass.
    calendar.Detach();
  }

  {
    SCOPED_TRACE("an undated store");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // sim reads it. Truncating drops the dated answer of the last launch.
    std::ofstream(file, std::ios::trunc) << "obtained 1 1\n";
    // A thousand days is well past the default lifetime, so an answer dated from any earlier
    // launch would have expired and brought the form back.
    calendar.MoveOn(1000 * kDay);
    Engine engine;
    calendar.Attach(engine.clock());
    DeviceClock::Install(&calendar);
    SimConsentSdk& sim = SimConsentSdk::Default();
    sim.SetStoreFile(file);
    sim.SetRegionRequiresConsent(true);
    // Checked before any request and before the engine runs: reading the store is what dates the
    // answer, and the clock has not moved since.
    EXPECT_EQ(sim.AnsweredAt(), calendar.UtcSeconds());
    sim.RequestConsentInfoUpdate(
        {}, [&](const std::optional<ConsentError>&) { sim.LoadAndShowConsentFormIfRequired(nullptr); });
    engine.RunFor(1.0);
    EXPECT_EQ(sim.FormsShown(), 0);
    EXPECT_TRUE(sim.CanRequestAds());
    calendar.Detach();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace stunt
