/*
 * Checks the banner wrapper through the view and request records of the simulated ad network. A
 * banner lives on as a view: a load creates it hidden, toggles show or hide it, a new load of the
 * same unit replaces it and a destroy ends it. Loads either name a unit by index or rotate
 * automatically through the eligible units, and only the automatic ones retry. Views and requests
 * are recorded during the load call, so some tests read them without `Settle()`, which is needed
 * only where the network's answer matters.
 */
#include "ads/banner_ad.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ad_formats_rig.h"

namespace stunt {
namespace {

using Fill = SimAdNetworkSdk::Fill;

class BannerTest : public testing::AdFormatsFixture {
 protected:
  // Each test passes its own unit list. The sample identifier shows up in requests only in the
  // development build test; the others expect the units' own identifiers.
  BannerAd* Wrapper(std::vector<BannerAdUnit> units) {
    auto* banner = AddWrapper<BannerAd>();
    banner->TEST_AD_ID = "sample-banner";
    banner->_bannerAdUnits = std::move(units);
    return banner;
  }
  static BannerAdUnit Unit(const std::string& id, bool excluded = false, BannerType type = BannerType::Adaptive,
                           AdPosition position = AdPosition::Bottom) {
    // Filled in the field order of the struct, where position comes before type; the parameters of
    // this helper have them the other way round.
    return {id, excluded, position, type};
  }
  // Scans to the end without stopping, so the newest view of a unit wins over those it replaced.
  // The result is a copy and has to be fetched again after each action; a unit without a view
  // gives a default record.
  static SimAdNetworkSdk::BannerViewRecord LastView(const std::string& unit) {
    SimAdNetworkSdk::BannerViewRecord found;
    for (const auto& view : ads().BannerViews()) {
      if (view.adUnitId == unit) found = view;
    }
    return found;
  }
};

TEST_F(BannerTest, ALoadedBannerStaysHiddenUntilItIsToggledOn) {
  BannerAd* banner = Wrapper({Unit("A")});
  TraceEvents(manager->BannerAdEvents(), "event ");
  banner->LoadBannerAd(0, Note("requested"), Note("loaded"), Note("failed"), Note("viewed"));
  Settle();
  EXPECT_TRUE(log.Contains("Admob - Banner ad Loaded."));
  EXPECT_TRUE(banner->IsAdAvailable(0));
  EXPECT_FALSE(LastView("A").visible);
  // Extra time in which a view could wrongly appear. The "viewed" callback is missing from the
  // trace below because a loaded but hidden banner does not count as viewed.
  engine.RunFor(2.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"requested", "event OnAdRequested", "loaded", "event OnAdLoadSuccess"}));
  EXPECT_TRUE(ads().Shows().empty());

  banner->ToggleBannerAd(0, true);
  Settle();
  EXPECT_TRUE(LastView("A").visible);
  EXPECT_EQ(trace.back(), "event OnAdViewSuccess");
  EXPECT_TRUE(log.Contains("Banner ad recorded an impression."));
  // Its paid impression reaches attribution without a unit identifier.
  ASSERT_EQ(attribution().Impressions().size(), 1u);
  EXPECT_FALSE(attribution().Impressions()[0].adUnitId.has_value());
}

TEST_F(BannerTest, TogglesReachOneViewOrEveryView) {
  BannerAd* banner = Wrapper({Unit("A"), Unit("B")});
  banner->LoadBannerAdAtIndex(0);
  banner->LoadBannerAdAtIndex(1);
  Settle();
  // Index -1 addresses every view, while any other index used here reaches just its own unit.
  banner->ToggleBannerAd(-1, true);
  EXPECT_TRUE(LastView("A").visible);
  EXPECT_TRUE(LastView("B").visible);
  banner->ToggleBannerAd(1, false);
  EXPECT_TRUE(LastView("A").visible);
  EXPECT_FALSE(LastView("B").visible);
  banner->ToggleBannerAd(-1, false);
  EXPECT_FALSE(LastView("A").visible);

  // A new load of a unit replaces its view with a hidden one.
  banner->ToggleBannerAd(0, true);
  banner->LoadBannerAdAtIndex(0);
  const auto views = ads().BannerViews();
  // The views are A, B and the second A, in order of creation. The first A was visible when it was
  // replaced, but that state is not passed on to its successor.
  ASSERT_EQ(views.size(), 3u);
  EXPECT_TRUE(views[0].destroyed);
  EXPECT_FALSE(views[2].visible);

  // Without a view a toggle or a move does nothing; a destroy ends availability.
  banner->DestroyBannerAd(1, false);
  // The simulator keeps the record of a destroyed view, so its last state can still be read here
  // and after the toggle below.
  EXPECT_TRUE(LastView("B").destroyed);
  EXPECT_FALSE(banner->IsAdAvailable(1));
  banner->ToggleBannerAd(1, true);
  banner->SetBannerAdPosition(1, AdPosition::Top);
  EXPECT_FALSE(LastView("B").visible);
  banner->SetBannerAdPosition(0, AdPosition::Top);
  EXPECT_EQ(LastView("A").position, AdPosition::Top);
}

TEST_F(BannerTest, OnlyACollapsibleLoadCarriesTheCollapsibleExtra) {
  BannerAd* banner = Wrapper({Unit("A"), Unit("B")});
  // The collapsible load goes first, so the plain load of the same unit shows that the extra does
  // not stick to later requests.
  banner->LoadCollapsibleBannerAd(1);
  banner->LoadBannerAdAtIndex(1);
  const auto requests = ads().RequestsFor("B");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].extras, (std::map<std::string, std::string>{{"collapsible", "bottom"}}));
  EXPECT_TRUE(requests[1].extras.empty());
  EXPECT_EQ(log.Count("Admob - Loading Banner Ad at Index : 1 with ID : B"), 2);
}

TEST_F(BannerTest, EveryAutomaticLoadSendsARequestOnTheNextEligibleUnit) {
  BannerAd* banner = Wrapper({Unit("A"), Unit("X", true), Unit("B")});
  for (int i = 0; i < 3; ++i) {
    banner->LoadBannerAdAuto();
    Settle();
  }
  // X is passed over and the rotation wraps back to A, which is requested again although its first
  // banner is still available. Skipped units keep their place in the list, so B is still index 2
  // below.
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_TRUE(banner->IsAdAvailable(0));
  EXPECT_TRUE(banner->IsAdAvailable(2));
}

TEST_F(BannerTest, OnlyAutomaticLoadsRetryAndThenOnTheNextUnit) {
  BannerAd* banner = Wrapper({Unit("A"), Unit("B")});
  ads().SetFill(AdFormat::Banner, Fill::NoFill());
  banner->LoadBannerAdAtIndex(0);
  banner->LoadCollapsibleBannerAd(1);
  // Far longer than the 16 s and 32 s waits of the automatic chain below, so a retry of either
  // load would have shown up as a third request.
  engine.RunFor(100);
  EXPECT_EQ(ads().Requests().size(), 2u);
  EXPECT_TRUE(log.Contains("Admob - Banner ad Failed to Load. Code: 3, Domain: sim.ads, Message: No fill"));

  ads().Reset();
  ads().SetRaiseAdEventsOnMainThread(true);
  ads().SetFill(AdFormat::Banner, Fill::NoFill());
  // The callback belongs to the whole chain, not just the first attempt: requests at about 0, 16
  // and 48 s each fail and note it once.
  banner->LoadBannerAd(-1, nullptr, nullptr, Note("failed"));
  engine.RunFor(16 + 32 + 1);
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"A", "B", "A"}));
  testing::ExpectWaits(Gaps(), {16, 32});
  EXPECT_EQ(trace, (std::vector<std::string>{"failed", "failed", "failed"}));
}

TEST_F(BannerTest, ViewsTakeTheUnitsSizeAndPosition) {
  // Set before the loads because the adaptive view takes its width from the screen; the normal and
  // rectangle types have fixed sizes.
  ads().SetScreenWidth(640);
  BannerAd* banner = Wrapper({Unit("N", false, BannerType::Normal, AdPosition::Top),
                              Unit("A", false, BannerType::Adaptive, AdPosition::Bottom),
                              Unit("R", false, BannerType::Rectangle, AdPosition::BottomLeft)});
  for (int i = 0; i < 3; ++i) banner->LoadBannerAdAtIndex(i);
  EXPECT_EQ(LastView("N").size, AdSize::Standard());
  EXPECT_EQ(LastView("N").position, AdPosition::Top);
  EXPECT_EQ(LastView("A").size.kind, AdSize::Kind::AnchoredAdaptive);
  EXPECT_EQ(LastView("A").size.width, 640);
  EXPECT_EQ(LastView("R").size, AdSize::MediumRectangle());
  EXPECT_EQ(LastView("R").position, AdPosition::BottomLeft);
}

TEST_F(BannerTest, ADevelopmentBuildRequestsTheSampleIdentifier) {
  device.SetDevelopmentBuild(true);
  BannerAd* banner = Wrapper({Unit("A")});
  banner->LoadBannerAdAuto();
  // Only the request carries the sample identifier; the log line below still names the configured
  // unit A.
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"sample-banner"}));
  EXPECT_TRUE(log.Contains("Admob - Loading Banner Ad at Index : 0 with ID : A"));
}

}  // namespace
}  // namespace stunt
