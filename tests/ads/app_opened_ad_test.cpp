/*
 * Drives the app open wrapper against the simulated ad network and checks which unit a show picks,
 * when a loaded ad is refreshed, in which order callbacks run and how failed loads are retried. A
 * test typically loads, calls `Settle()` so that the answer arrives, shows, and plays the ad out
 * with `WatchToEnd()`. Results are read from the simulator's request and show records, from the
 * log, and from `trace`, which the callbacks made by `Note` and `TraceEvents` fill in order. The
 * simulator is shared by the whole process, so a test that needs a second clean round resets it
 * itself.
 */
#include "ads/app_opened_ad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ad_formats_rig.h"
#include "platform/device/host_calendar.h"

namespace stunt {
namespace {

using Fill = SimAdNetworkSdk::Fill;

using testing::CountingController;

class AppOpenTest : public testing::AdFormatsFixture {
 protected:
  // Two units are enough to tell a retry of the same unit (O1, O1) from a move to the next one
  // (O0, O1) and from the wrap back to the first.
  AppOpenTest() {
    wrapper = AddWrapper<AppOpenedAd>();
    wrapper->TEST_AD_ID = "sample-app-open";
    wrapper->_appOpenAdUnits = {{"O0", false}, {"O1", false}};
  }

  // Unit of the latest show. With no show it gives an empty string, so the comparison fails
  // instead of `back()` reading an empty list.
  std::string ShownUnit() const {
    const auto shows = ads().Shows();
    return shows.empty() ? std::string() : shows.back().adUnitId;
  }

  AppOpenedAd* wrapper = nullptr;
};

TEST_F(AppOpenTest, AShowTakesUnitZeroWheneverItIsReady) {
  wrapper->LoadAppOpenAd(0, /*reload=*/false);
  wrapper->LoadAppOpenAd(1, /*reload=*/false);
  Settle();
  // Unit 1 is asked for and also loaded, yet O0 is expected: a ready unit 0 goes before the index
  // passed in. Without reload, unit 0 stays empty after this show, which leaves only unit 1 for
  // the next one.
  wrapper->ShowAppOpenAd(1);
  EXPECT_EQ(ShownUnit(), "O0");
  EXPECT_TRUE(log.Contains("Admob - Showing App Open ad at index : 0 with ID : O0"));
  WatchToEnd();

  // Unit 0 spent, unit 1 ready and last: -1 shows unit 1.
  ASSERT_EQ(IntField(*wrapper, "_lastAdIndex"), 1);
  wrapper->ShowAppOpenAd(-1);
  EXPECT_EQ(ShownUnit(), "O1");
}

TEST_F(AppOpenTest, ALoadedAdIsReplacedFourHoursOfGameTimeAfterItLoaded) {
  wrapper->LoadAppOpenAdAtIndex(0);
  Settle();
  ASSERT_EQ(RequestCount("O0"), 1u);
  // Stops one second short of the refresh; the two seconds that follow cross it and also leave
  // time for the replacement to load.
  engine.RunFor(AppOpenAdUnit::kRefreshSeconds - 1.0, 0.5);
  EXPECT_EQ(RequestCount("O0"), 1u);
  engine.RunFor(2.0);
  EXPECT_EQ(RequestCount("O0"), 2u);
  EXPECT_TRUE(wrapper->IsAdAvailable(0));
  EXPECT_EQ(ads().Requests().size(), 2u);  // the old ad was destroyed, not shown

  // The fresh ad starts its own four hours; the old refresh is gone.
  engine.RunFor(AppOpenAdUnit::kRefreshSeconds - 1.0, 0.5);
  EXPECT_EQ(RequestCount("O0"), 2u);
  engine.RunFor(2.0);
  EXPECT_EQ(RequestCount("O0"), 3u);
}

// The expiry is the device's local time at the load plus four hours, from the
// device's clock (the seeded calendar of a run), not the machine's.
TEST_F(AppOpenTest, TheExpiryIsTheDevicesLocalTimeAtTheLoadPlusFourHours) {
  HostCalendar calendar;
  calendar.SetUtcSeconds(HostCalendar::kEpochOfRuns + 1000);
  calendar.SetLocalOffsetSeconds(2 * 3600);
  DeviceClock::Install(&calendar);
  wrapper->LoadAppOpenAdAtIndex(0);
  Settle();
  // The calendar is a local of this test, so it is uninstalled before it goes out of scope. The
  // expiry is read only afterwards, which shows that it was fixed at the load.
  DeviceClock::Install(nullptr);
  const auto expiry =
      std::chrono::duration_cast<std::chrono::seconds>(wrapper->_appOpenAdUnits[0].AdExpireTime().time_since_epoch());
  // The offset adds 7200 s and the lifetime 14400 s, so the expected value is the epoch of runs
  // plus 1000 + 21600 = 22600 s.
  EXPECT_EQ(expiry.count(), HostCalendar::kEpochOfRuns + 1000 + 2 * 3600 + 4 * 3600);
}

TEST_F(AppOpenTest, ShowCallbacksRunInsideTheSdkEventAndLoadCallbacksTheFrameAfter) {
  TraceEvents(manager->AppOpenAdEvents(), "event ");
  wrapper->LoadAppOpenAd(0, false, nullptr, nullptr, nullptr, Note("load open"), Note("load close"));
  Settle();
  // Drops what the load itself traced, so the lists below hold only what the show causes.
  trace.clear();
  wrapper->ShowAppOpenAd(0, Note("show"), Note("not available"), Note("show view fail"), Note("show open"),
                         Note("show close"));
  // No frame has run yet: the "show" callback and the active flag are both set within the call,
  // before the ad is on screen.
  EXPECT_EQ(trace, (std::vector<std::string>{"show"}));
  EXPECT_TRUE(manager->AppOpenAdActive);
  engine.Frame();  // the SDK opens the ad
  EXPECT_EQ(trace, (std::vector<std::string>{"show", "show open"}));
  // The load's own open callback and the manager's events come one frame after the show's open
  // callback.
  engine.Frame();
  EXPECT_EQ(trace,
            (std::vector<std::string>{"show", "show open", "load open", "event OnAdOpen", "event OnAdViewSuccess"}));
  trace.clear();
  WatchToEnd();
  EXPECT_EQ(trace, (std::vector<std::string>{"show close", "load close", "event OnAdClose"}));
}

TEST_F(AppOpenTest, AppOpenAdActiveStaysUpForHalfASecondAfterTheAdHasGone) {
  // One pass ends in a close and the other in a failed show. Both callbacks set `gone`, so the
  // same timing checks cover either ending.
  for (const auto mode : {SimAdNetworkSdk::Mode::Fill, SimAdNetworkSdk::Mode::FailShow}) {
    SCOPED_TRACE(mode == SimAdNetworkSdk::Mode::Fill ? "closed" : "failed to show");
    ads().SetMode(AdFormat::AppOpen, mode);
    bool gone = false;
    wrapper->LoadAppOpenAdAtIndex(0);
    Settle();
    wrapper->ShowAppOpenAd(
        0, nullptr, nullptr, [&gone] { gone = true; }, nullptr, [&gone] { gone = true; });
    ASSERT_TRUE(engine.RunUntil([&gone] { return gone; }, 3.0));
    EXPECT_TRUE(manager->AppOpenAdActive);
    // The flag that lingers does not block the next show: the manager already allows one while it
    // is still up.
    EXPECT_TRUE(manager->CanShowAppOpenAd());
    engine.RunFor(0.45);
    EXPECT_TRUE(manager->AppOpenAdActive);
    // 0.45 + 0.1 = 0.55 s after the end, just past the half second.
    engine.RunFor(0.1);
    EXPECT_FALSE(manager->AppOpenAdActive);
  }
  EXPECT_TRUE(log.Contains(
      "Admob - App open ad failed to open full screen content with error : Code: 1, Domain: sim.ads, Message: Ad "
      "failed to show"));
}

TEST_F(AppOpenTest, AShowWithNothingReadyTellsThePlacementRulesItIsOver) {
  auto* controller = engine.CreateObject("AllAdsController")->AddComponent<CountingController>();
  wrapper->ShowAppOpenAd(-1, Note("show"), Note("not available"));
  EXPECT_EQ(trace, (std::vector<std::string>{"not available"}));
  // The controller is told of a close without an open before it, so its open and close counts need
  // not match.
  EXPECT_EQ(controller->closed, 1);
  EXPECT_EQ(controller->opened, 0);
  EXPECT_FALSE(manager->AppOpenAdActive);
  EXPECT_TRUE(log.Contains("Admob - App Open Ad Not Ready"));
}

TEST_F(AppOpenTest, AnAutomaticallyLoadedAdThatClosesLoadsTheNextUnitEvenWithoutReload) {
  wrapper->LoadAppOpenAd(-1, /*reload=*/false, Note("requested"));
  Settle();
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"O0"}));
  wrapper->ShowAppOpenAd(-1);
  WatchToEnd();
  // The close requests O1 although reload was off. The "requested" callback given to the first
  // load is carried over to this one, hence its two entries.
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"O0", "O1"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"requested", "requested"}));
  EXPECT_TRUE(wrapper->IsAdAvailable(-1));
}

TEST_F(AppOpenTest, ALoadByIndexReloadsAfterTheShowOnlyWhenAsked) {
  for (const bool reload : {true, false}) {
    SCOPED_TRACE(reload ? "reload" : "no reload");
    // Clears the request record, so each pass counts from zero; the event setting is then applied
    // again. Unit 0 is never loaded here, so the show of index 1 really takes unit 1.
    ads().Reset();
    ads().SetRaiseAdEventsOnMainThread(true);
    wrapper->LoadAppOpenAd(1, reload);
    Settle();
    wrapper->ShowAppOpenAd(1);
    WatchToEnd();
    EXPECT_EQ(RequestCount("O1"), reload ? 2u : 1u);
  }
}

TEST_F(AppOpenTest, FailingLoadsRetryTheUnitByIndexAndTheNextUnitAutomatically) {
  ads().SetFill(AdFormat::AppOpen, Fill::NoFill());
  wrapper->LoadAppOpenAdAtIndex(1);
  // Requests fall at about 0, 16 and 48 s; the extra second leaves room for the third to be
  // recorded.
  engine.RunFor(16 + 32 + 1);
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"O1", "O1", "O1"}));
  testing::ExpectWaits(Gaps(), {16, 32});
  // The second half expects only requests of the automatic chain, so unit 1 is destroyed before
  // the record is cleared.
  wrapper->DestroyAppOpenAd(1, true);

  ads().Reset();
  ads().SetRaiseAdEventsOnMainThread(true);
  ads().SetFill(AdFormat::AppOpen, Fill::NoFill());
  wrapper->LoadAppOpenAdAuto();
  engine.RunFor(16 + 32 + 1);
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"O0", "O1", "O0"}));
  // The wait after O1's first failure is 32 s, not 16: it grows with the failures of the whole
  // chain, not separately for each unit.
  testing::ExpectWaits(Gaps(), {16, 32});
  EXPECT_TRUE(log.Contains("Admob - Error Loading App Open Ad : Code: 3, Domain: sim.ads, Message: No fill"));
}

TEST_F(AppOpenTest, PaidImpressionsGoToAttributionAndTheLoadLogsItsResponse) {
  wrapper->LoadAppOpenAdAtIndex(0);
  Settle();
  wrapper->ShowAppOpenAd(0);
  WatchToEnd();
  // Stops the test when the count is wrong, since the next line indexes the first impression.
  ASSERT_EQ(attribution().Impressions().size(), 1u);
  EXPECT_EQ(attribution().Impressions()[0].adUnitId, "O0");
  EXPECT_TRUE(log.Contains("Admob - App Open Ad Loaded : Response ID: sim-response-1, Ad Source: Sim Network"));
  EXPECT_TRUE(log.Contains("Admob - App open ad opened."));
  EXPECT_TRUE(log.Contains("Admob - App open ad recorded an impression."));
  EXPECT_TRUE(log.Contains("Admob - App open ad closed."));
}

}  // namespace
}  // namespace stunt
