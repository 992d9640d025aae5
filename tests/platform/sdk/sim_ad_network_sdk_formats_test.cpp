/*
 * Drives the simulated ad SDK through its ad formats: full-screen ads, banner views and native
 * overlays. A test steers the fill or the show plan, requests an ad, advances the engine so that
 * latencies pass and callbacks run, then compares the event trace or the SDK's own records. The
 * SDK object is shared through Default(), so the fixture resets it after each test. Except in the
 * last test, events are raised on the main thread, inside the engine's frames, which lets plain
 * containers collect them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/banner_view.h"
#include "platform/sdk/full_screen_ad.h"
#include "platform/sdk/native_overlay_ad.h"
#include "platform/sdk/sim_ad_network_sdk.h"

namespace stunt {
namespace {

using Fill = SimAdNetworkSdk::Fill;
using Mode = SimAdNetworkSdk::Mode;
using Outcome = SimAdNetworkSdk::ShowOutcome;

class SimAdNetworkSdkFormatsTest : public ::testing::Test {
 protected:
  // The engine member is already built when this body runs. That order matters because a new
  // Engine clears the SDK's steering, and an option set earlier would be lost.
  SimAdNetworkSdkFormatsTest() { sim().SetRaiseAdEventsOnMainThread(true); }
  ~SimAdNetworkSdkFormatsTest() override { sim().Reset(); }

  static SimAdNetworkSdk& sim() { return SimAdNetworkSdk::Default(); }

  // The separate flag tells a load that was answered with an error from one that is still waiting;
  // a null ad alone would fit both.
  struct Loaded {
    std::shared_ptr<FullScreenAd> ad;
    std::optional<AdError> error;
    bool answered = false;
  };

  Loaded& Load(AdFormat format, const std::string& unit) {
    // Slots are allocated one by one because the callback keeps a raw pointer and tests keep
    // references over several loads; elements stored directly in the vector would move when it
    // grows.
    loads.push_back(std::make_unique<Loaded>());
    Loaded* slot = loads.back().get();
    sim().LoadFullScreenAd(format, unit, {}, [slot](std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& e) {
      slot->ad = std::move(ad);
      slot->error = e;
      slot->answered = true;
    });
    return *slot;
  }

  // Subscribes handlers that write every event into the trace.
  void Trace(FullScreenAd& ad) {
    ad.SetHandlers({[this] { trace.push_back("opened"); }, [this] { trace.push_back("closed"); },
                    [this](const AdError& e) { trace.push_back("failed " + std::to_string(e.code)); },
                    [this] { trace.push_back("impression"); },
                    [this](const AdValue& v) {
                      trace.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
                    }});
  }
  // Rewards come through a callback given to Show, not through the handlers. Writing them into the
  // same trace is what lets a test see whether a reward came before or after the close.
  FullScreenAd::RewardCallback RewardNote() {
    return [this](const Reward& r) { trace.push_back("reward " + r.type); };
  }

  Engine engine;
  std::vector<std::unique_ptr<Loaded>> loads;
  std::vector<std::string> trace;
};

TEST_F(SimAdNetworkSdkFormatsTest, AFullScreenLoadAnswersWithAnAdOrAnErrorAfterItsLatency) {
  sim().SetFill("late", Fill::Served(0.5));
  sim().SetFill("empty", Fill::NoFill(0.2));
  Loaded& late = Load(AdFormat::Rewarded, "late");
  Loaded& empty = Load(AdFormat::Interstitial, "empty");
  // At 0.3 s the 0.2 s answer is due and the 0.5 s one is not, although "late" was requested
  // first. The second run reaches 0.6 s and passes both.
  engine.RunFor(0.3);
  EXPECT_FALSE(late.answered);
  ASSERT_TRUE(empty.answered);
  EXPECT_EQ(empty.ad, nullptr);
  EXPECT_EQ(empty.error->code, SimAdNetworkSdk::kNoFillCode);
  engine.RunFor(0.3);
  ASSERT_TRUE(late.ad);
  EXPECT_EQ(late.ad->Format(), AdFormat::Rewarded);
  EXPECT_EQ(late.ad->AdUnitId(), "late");
  EXPECT_TRUE(late.ad->CanShowAd());
  EXPECT_EQ(late.ad->ResponseInfoText(), "Response ID: sim-response-1, Ad Source: Sim Network");
  ASSERT_EQ(sim().Requests().size(), 2u);
  // Requests are recorded in the order they were made, so the rewarded one comes first even though
  // it was answered last.
  EXPECT_EQ(sim().Requests()[0].format, AdFormat::Rewarded);
}

TEST_F(SimAdNetworkSdkFormatsTest, AShowPlaysOutTheFormatsPlan) {
  struct Case {
    AdFormat format;
    Outcome outcome;
    std::vector<std::string> trace;
  };
  // A show that opens starts with these three events whatever its outcome; a plan that fails to
  // show has none of them and gives just the failure.
  const std::vector<std::string> opening = {"opened", "impression", "paid 12000 USD"};
  // Puts the shared opening before the given tail: with({"closed"}) becomes opened, impression,
  // paid 12000 USD, closed.
  auto with = [&opening](std::vector<std::string> rest) {
    std::vector<std::string> all = opening;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const std::vector<Case> cases = {
      {AdFormat::Rewarded, Outcome::Complete, with({"reward coins", "closed"})},
      {AdFormat::Rewarded, Outcome::CloseEarly, with({"closed"})},
      {AdFormat::Rewarded, Outcome::CloseThenReward, with({"closed", "reward coins"})},
      {AdFormat::RewardedInterstitial, Outcome::RewardTwice, with({"reward coins", "reward coins", "closed"})},
      {AdFormat::Rewarded, Outcome::FailToShow, {"failed 1"}},
      {AdFormat::Interstitial, Outcome::Complete, with({"closed"})},  // no reward outside the rewarded formats
      {AdFormat::AppOpen, Outcome::RewardTwice, with({"closed"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(AdFormatName(c.format)) + " " + std::to_string(static_cast<int>(c.outcome)));
    trace.clear();
    // The plan is set anew for each case, since several cases use the same format and would
    // otherwise inherit the previous outcome.
    sim().SetShowPlan(c.format, {.outcome = c.outcome});
    Loaded& loaded = Load(c.format, "unit");
    engine.Frame();
    ASSERT_TRUE(loaded.ad);
    Trace(*loaded.ad);
    loaded.ad->Show(RewardNote());
    // Show spends the ad at once, before its first event has been delivered.
    EXPECT_FALSE(loaded.ad->CanShowAd());
    EXPECT_TRUE(trace.empty());  // never inside the call
    engine.RunFor(2.0);
    EXPECT_EQ(trace, c.trace);
  }
  // The show that failed is recorded as well, so the count equals the number of cases and not the
  // number of ads that opened.
  EXPECT_EQ(sim().Shows().size(), cases.size());
}

TEST_F(SimAdNetworkSdkFormatsTest, ASpentAdFailsToShowAgainAndADestroyedOneIsSilent) {
  Loaded& loaded = Load(AdFormat::Interstitial, "unit");
  engine.Frame();
  Trace(*loaded.ad);
  loaded.ad->Show();
  engine.RunFor(2.0);
  // Drops the events of the first, successful show, so the trace holds just the answer to the
  // second one.
  trace.clear();
  loaded.ad->Show();
  engine.Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"failed " + std::to_string(SimAdNetworkSdk::kAlreadyShownCode)}));

  Loaded& other = Load(AdFormat::Rewarded, "unit");
  engine.Frame();
  Trace(*other.ad);
  trace.clear();
  other.ad->Show(RewardNote());
  // Destroyed between Show and the next frame, while the events of the show are still to come;
  // none of them may reach the handlers.
  other.ad->Destroy();
  engine.RunFor(2.0);
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(other.ad->CanShowAd());
}

TEST_F(SimAdNetworkSdkFormatsTest, AModePerFormatSteersFillAndShow) {
  struct Case {
    const char* name;
    bool filled;
    std::string last;
    bool rewarded;
  };
  const std::vector<Case> cases = {
      {"fill", true, "closed", true},
      {"nofill", false, "", false},
      {"failshow", true, "failed 1", false},
      {"closeearly", true, "closed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mode = SimAdNetworkSdk::ParseMode(c.name);
    ASSERT_TRUE(mode);
    sim().SetMode(AdFormat::Rewarded, *mode);
    Loaded& loaded = Load(AdFormat::Rewarded, "unit");
    engine.Frame();
    ASSERT_EQ(loaded.ad != nullptr, c.filled);
    // Without a fill there is no ad to attach handlers to or to show, so the "nofill" case ends
    // here.
    if (!c.filled) continue;
    trace.clear();
    // Replaces the plan merely to take out the watch time. The outcome is read back from the plan
    // that SetMode left, because a fresh default would undo "failshow" and "closeearly".
    sim().SetShowPlan(AdFormat::Rewarded,
                      {.outcome = sim().ShowPlanFor(AdFormat::Rewarded).outcome, .watchSeconds = 0.0});
    Trace(*loaded.ad);
    loaded.ad->Show(RewardNote());
    engine.RunFor(1.0);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), c.last);
    // Counting is needed because "fill" and "closeearly" both end in "closed"; the reward is what
    // tells them apart.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "reward coins"), c.rewarded ? 1 : 0);
  }
  EXPECT_FALSE(SimAdNetworkSdk::ParseMode("sometimes"));
  EXPECT_EQ(SimAdNetworkSdk::ParseFormat("rewarded_interstitial"), AdFormat::RewardedInterstitial);
  EXPECT_EQ(SimAdNetworkSdk::ParseFormat("app_open"), AdFormat::AppOpen);
  EXPECT_FALSE(SimAdNetworkSdk::ParseFormat("all"));
}

TEST_F(SimAdNetworkSdkFormatsTest, ABannerViewLoadsAndPaysOnlyWhileItIsVisible) {
  std::vector<std::string> events;
  std::shared_ptr<BannerView> view = sim().CreateBannerView("banner", AdSize::Standard(), AdPosition::Bottom);
  view->SetHandlers({[&events] { events.push_back("loaded"); },
                     [&events](const AdError& e) { events.push_back("failed " + e.message); },
                     [&events] { events.push_back("impression"); },
                     [&events](const AdValue& v) { events.push_back("paid " + std::to_string(v.valueMicros)); }});
  // Hidden before the load, so the ad arrives while the view cannot be seen: "loaded" is reported,
  // but no impression and no payment.
  view->Hide();
  AdRequest request;
  request.extras["collapsible"] = "bottom";
  view->LoadAd(request);
  engine.RunFrames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
  ASSERT_EQ(sim().RequestsFor("banner").size(), 1u);
  EXPECT_EQ(sim().RequestsFor("banner")[0].extras.at("collapsible"), "bottom");
  ASSERT_NE(view->GetResponseInfo(), nullptr);

  view->Show();
  // The repeated call is deliberate: showing a visible view must not pay again, although both
  // calls appear in Shows().
  view->Show();
  engine.RunFrames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid 12000"}));
  EXPECT_EQ(sim().Shows().size(), 2u);

  view->SetPosition(AdPosition::Top);
  auto record = sim().BannerViews().at(0);
  EXPECT_TRUE(record.visible);
  EXPECT_TRUE(record.loaded);
  EXPECT_EQ(record.position, AdPosition::Top);

  // The fill rule is read for each load, so a view that was served before can fail on its next
  // load.
  sim().SetFill("banner", Fill::NoFill());
  view->LoadAd({});
  engine.RunFrames(3);
  EXPECT_EQ(events.back(), "failed No fill");
  view->Destroy();
  view->LoadAd({});
  engine.RunFrames(3);
  // Two requests are the served load and the unfilled one; the load after Destroy must not reach
  // the SDK's records.
  EXPECT_EQ(sim().RequestsFor("banner").size(), 2u);
  EXPECT_TRUE(sim().BannerViews().at(0).destroyed);

  EXPECT_EQ(sim().AnchoredAdaptiveBannerSize(AdSize::kFullWidth).width, 800);
  // Full width follows the simulated screen, so the same call that gave 800 must now give 400.
  sim().SetScreenWidth(400);
  const AdSize adaptive = sim().AnchoredAdaptiveBannerSize(AdSize::kFullWidth);
  EXPECT_EQ(adaptive.width, 400);
  EXPECT_EQ(adaptive.height, 60);
}

TEST_F(SimAdNetworkSdkFormatsTest, ANativeAdRecordsItsOptionsAndEveryRender) {
  NativeAdOptions options;
  options.adChoicesPlacement = NativeAdOptions::AdChoicesPlacement::BottomLeft;
  std::shared_ptr<NativeOverlayAd> ad;
  sim().LoadNativeOverlayAd(
      "native", {}, options,
      [&ad](std::shared_ptr<NativeOverlayAd> loaded, const std::optional<AdError>&) { ad = loaded; });
  engine.Frame();
  ASSERT_TRUE(ad);
  EXPECT_EQ(sim().RequestsFor("native")[0].nativeOptions, options);

  int impressions = 0;
  ad->SetHandlers({[&impressions] { ++impressions; }, nullptr});
  NativeTemplateStyle style;
  style.templateId = NativeTemplateStyle::kMedium;
  ad->RenderTemplate(style, AdPosition::Bottom);
  // A second render of the same ad adds a record but no second impression. The two calls also
  // differ in form, by position and by size at a point, so the records can be told apart.
  ad->RenderTemplate(style, AdSize::Custom(320, 50), 10, 20);
  engine.RunFrames(2);
  EXPECT_EQ(impressions, 1);

  // This is a copy of the record as it stands now, so the checks after Hide and Destroy have to
  // ask the SDK again.
  const auto record = sim().NativeAds().at(0);
  ASSERT_EQ(record.renders.size(), 2u);
  EXPECT_EQ(record.renders[0].form, SimAdNetworkSdk::NativeRender::Form::AtPosition);
  EXPECT_EQ(record.renders[1].form, SimAdNetworkSdk::NativeRender::Form::SizedAtPoint);
  EXPECT_EQ(record.renders[1].x, 10);
  EXPECT_EQ(record.renders[1].style.templateId, "medium");
  EXPECT_TRUE(record.visible);
  ad->Hide();
  EXPECT_FALSE(sim().NativeAds().at(0).visible);
  ad->Destroy();
  EXPECT_TRUE(sim().NativeAds().at(0).destroyed);
}

TEST_F(SimAdNetworkSdkFormatsTest, WithTheOptionOffEventsRunOnTheSdkThreadSettledByTheNextFrame) {
  // Overrides the fixture's setting before the load, so both the load answer and the show events
  // leave the main thread. Each step then runs two frames: one to deliver the answer and the next
  // to wait until the SDK's thread has finished it.
  sim().SetRaiseAdEventsOnMainThread(false);
  Loaded& loaded = Load(AdFormat::Interstitial, "unit");
  engine.RunFrames(2);
  ASSERT_TRUE(loaded.answered);
  // Atomic because the handler writes it on the SDK's thread while the test reads it on the main
  // one.
  std::atomic<bool> onSdkThread{false};
  loaded.ad->SetHandlers({[&onSdkThread] { onSdkThread = sim().OnSdkThread(); }, nullptr, nullptr, nullptr, nullptr});
  loaded.ad->Show();
  engine.RunFrames(2);
  EXPECT_TRUE(onSdkThread.load());
}

}  // namespace
}  // namespace stunt
