/*
 * Runs the native ad wrapper against a simulated ad network and checks how a template becomes a
 * render call, which unit a load requests, when a failed load is tried again, and how ads are
 * hidden and destroyed. The fixture supplies a wrapper with two units and two sets of load
 * options; tests that show ads add their own templates. A show names a unit and a template, and
 * adds one render to the record that the network keeps of the loaded ad, which is where most
 * results are read.
 */
#include "ads/native_ad.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ad_formats_rig.h"

namespace stunt {
namespace {

using Fill = SimAdNetworkSdk::Fill;
using Form = SimAdNetworkSdk::NativeRender::Form;

constexpr Color kBlue{0.1f, 0.45f, 0.9f, 1.0f};

// Position, colour and the other three text styles are fixed, so tests vary only what they pass.
// Both pairs have the same type, so swapping them would compile and silently change the render
// form.
NativeAdTemplate Template(NativeAdTemplate::IntPair customPosition, NativeAdTemplate::IntPair customSize,
                          NativeTextStyle primary = {}, NativeAdTemplate::Size size = NativeAdTemplate::Size::Small) {
  return {AdPosition::Top, customPosition, size, customSize, kBlue, primary, {}, {}, {}};
}

class NativeTest : public testing::AdFormatsFixture {
 protected:
  NativeTest() {
    native = AddWrapper<NativeAd>();
    native->TEST_AD_ID = "sample-native";
    native->_nativeAdUnits = {{"N0", false}, {"N1", false}};
    NativeAdOptions landscape;
    // The second set differs from the default, so a test can tell which option index reached the
    // request.
    landscape.mediaAspectRatio = NativeAdOptions::MediaAspectRatio::Landscape;
    native->_nativeAdOptions = {NativeAdOptions{}, landscape};
  }

  // Later matches overwrite earlier ones, so the newest ad of a unit wins; a unit without ads
  // gives a default record. The result is a copy, so it has to be fetched again after each step
  // that changes the ad.
  static SimAdNetworkSdk::NativeAdRecord LastAd(const std::string& unit) {
    SimAdNetworkSdk::NativeAdRecord found;
    for (const auto& ad : ads().NativeAds()) {
      if (ad.adUnitId == unit) found = ad;
    }
    return found;
  }

  NativeAd* native = nullptr;
};

TEST_F(NativeTest, TheTemplatesCustomValuesChooseTheRenderForm) {
  struct Case {
    NativeAdTemplate::IntPair position;
    NativeAdTemplate::IntPair size;
    Form form;
  };
  // A pair of zeros means that no custom value is set: the named position applies, or the render
  // gets no size. The two choices are independent, which gives four forms.
  const std::vector<Case> cases = {
      {{0, 0}, {0, 0}, Form::AtPosition},
      {{40, 80}, {0, 0}, Form::AtPoint},
      {{0, 0}, {320, 50}, Form::SizedAtPosition},
      {{40, 80}, {320, 50}, Form::SizedAtPoint},
  };
  for (const Case& c : cases) native->_nativeAdTemplates.push_back(Template(c.position, c.size));
  native->LoadNativeAdAtIndex(0);
  Settle();
  // One loaded ad is rendered four times, so render i belongs to case i.
  for (size_t i = 0; i < cases.size(); ++i) native->ShowNativeAd(0, static_cast<int>(i));

  const auto renders = LastAd("N0").renders;
  ASSERT_EQ(renders.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(renders[i].form, c.form);
    // Looking at the first number is enough here, as the table's pairs are either both zero or
    // both set.
    const bool sized = c.size.first != 0;
    const bool placed = c.position.first != 0;
    EXPECT_EQ(renders[i].size, sized ? std::optional<AdSize>(AdSize::Custom(320, 50)) : std::nullopt);
    if (placed) {
      EXPECT_EQ(renders[i].x, 40);
      EXPECT_EQ(renders[i].y, 80);
    } else {
      EXPECT_EQ(renders[i].position, AdPosition::Top);
    }
  }
  EXPECT_EQ(log.Count("Showing Native ad at index : 0 with ID : N0"), 4);
}

TEST_F(NativeTest, OnlyTextStylesThatOverrideReachTheSdk) {
  const NativeTextStyle bold(true, Color::Black(), Color::White(), 18, NativeTemplateFontStyle::Bold);
  const NativeTextStyle ignored(false, Color::Red(), Color::Green(), 30, NativeTemplateFontStyle::Italic);
  // The ignored style has colours and a size of its own, so it would be noticed if its override
  // flag of false were not respected.
  native->_nativeAdTemplates = {
      {AdPosition::Bottom, {0, 0}, NativeAdTemplate::Size::Medium, {0, 0}, kBlue, ignored, bold, ignored, bold}};
  const NativeTemplateStyle style = native->_nativeAdTemplates[0].TemplateStyle();
  EXPECT_EQ(style.templateId, "medium");
  EXPECT_EQ(style.mainBackgroundColor, kBlue);
  EXPECT_FALSE(style.primaryText.has_value());
  EXPECT_FALSE(style.tertiaryText.has_value());
  const NativeTemplateTextStyle expected{Color::Black(), Color::White(), 18, NativeTemplateFontStyle::Bold};
  // Comparing an optional with a plain value fails when the optional is empty, so this also proves
  // that the style is present.
  EXPECT_EQ(style.secondaryText, expected);
  EXPECT_EQ(style.callToActionText, expected);
  EXPECT_EQ(Template({0, 0}, {0, 0}).TemplateStyle().templateId, "small");

  // The SDK draws with exactly that style.
  native->LoadNativeAdAtIndex(0);
  Settle();
  native->ShowNativeAd(0, 0);
  ASSERT_EQ(LastAd("N0").renders.size(), 1u);
  EXPECT_EQ(LastAd("N0").renders[0].style, style);
}

TEST_F(NativeTest, AShownAdReportsItsImpressionAndLogsItsPaidEvent) {
  native->_nativeAdTemplates = {Template({0, 0}, {0, 0})};
  // Nothing is loaded yet, so the show only logs, and its callback stays silent: the trace below
  // holds a single "viewed".
  native->ShowNativeAd(0, 0, Note("viewed"));
  EXPECT_TRUE(log.Contains("Native Ad Not Ready"));

  native->LoadNativeAd(0, 1, Note("requested"), Note("loaded"));
  Settle();
  EXPECT_EQ(ads().RequestsFor("N0")[0].nativeOptions, native->_nativeAdOptions[1]);
  native->ShowNativeAd(0, 0, Note("viewed"));
  Settle();
  EXPECT_EQ(trace, (std::vector<std::string>{"requested", "loaded", "viewed"}));
  EXPECT_TRUE(log.Contains("Native ad Loaded."));
  EXPECT_TRUE(log.Contains("Native ad recorded an impression."));
  EXPECT_TRUE(log.Contains("Native ad paid an impression."));
  // A native ad's paid event ends in the log; nothing is passed to attribution.
  EXPECT_TRUE(attribution().Impressions().empty());

  // Index -1 reaches N0, the only unit loaded so far.
  native->ToggleNativeAd(-1, false);
  EXPECT_FALSE(LastAd("N0").visible);
  native->ToggleNativeAd(0, true);
  EXPECT_TRUE(LastAd("N0").visible);
}

TEST_F(NativeTest, AFailingLoadByIndexRetriesTheSameUnitUntilADestroyStopsIt) {
  ads().SetFill("N1", Fill::NoFill());
  native->LoadNativeAdAtIndex(1);
  // Waits double from 2 s up to 64 s, so requests fall at about 0, 2, 6, 14, 30, 62, 126 and 190
  // s: eight requests with seven gaps, all within 191 s.
  engine.RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
  EXPECT_EQ(RequestCount("N0"), 0u);
  testing::ExpectWaits(Gaps("N1"), {2, 4, 8, 16, 32, 64, 64});
  EXPECT_TRUE(log.Contains("Error Loading Native Ad : Code: 3, Domain: sim.ads, Message: No fill"));

  // The failing unit holds no ad; stopping its reloads still ends the retries.
  const size_t sent = RequestCount("N1");
  native->DestroyNativeAd(1, true);
  engine.RunFor(200);
  EXPECT_EQ(RequestCount("N1"), sent);
}

TEST_F(NativeTest, AnAutomaticLoadFirstDestroysTheLastAutomaticAd) {
  native->LoadNativeAdAuto();
  Settle();
  ASSERT_TRUE(native->IsAdAvailable(0));
  native->LoadNativeAdAuto();
  Settle();
  EXPECT_TRUE(log.Contains("Destroying Native Ad at Index : 0 with ID : N0"));
  EXPECT_TRUE(log.Contains("Loading Native Ad at Index : 1 with ID : N1"));
  EXPECT_TRUE(LastAd("N0").destroyed);
  EXPECT_FALSE(native->IsAdAvailable(0));
  EXPECT_TRUE(native->IsAdAvailable(1));
  EXPECT_EQ(IntField(*native, "_lastAdIndex"), 1);

  // A failing automatic load moves on to the next unit after the back-off.
  ads().SetFill(AdFormat::Native, Fill::NoFill());
  native->LoadNativeAdAuto();
  // The third automatic load wraps round to N0 and fails. Automatic loads start their waits at 16
  // s, not at 2 s as loads by index do, so 17 s hold exactly one retry, on N1.
  engine.RunFor(17);
  EXPECT_EQ(RequestedUnits(), (std::vector<std::string>{"N0", "N1", "N0", "N1"}));
  EXPECT_NEAR(Gaps().back(), 16.0, 0.1);
}

TEST_F(NativeTest, BadOptionOrTemplateIndexesAreErrorsThatDoNothing) {
  // The unit exists, but only option sets 0 and 1 do, so no request is sent. The show below fails
  // in the same way, since this test adds no templates.
  native->LoadNativeAd(0, 5);
  native->ShowNativeAd(0, 3);
  EXPECT_TRUE(ads().Requests().empty());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

}  // namespace
}  // namespace stunt
