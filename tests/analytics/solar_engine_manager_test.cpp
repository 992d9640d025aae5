/*
 * Checks what the manager passes to the attribution SDK, using a simulated SDK that records its
 * calls. Paid-impression reports are static functions fed with a fake ad, so those tests need no
 * manager object. The start-up tests create a manager, give it a key and run one engine frame,
 * which is when it initialises the SDK. The simulated SDK is a shared instance, so a test that
 * loops resets it before each pass.
 */
#include "analytics/solar_engine_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analytics/firebase_fixture.h"
#include "platform/sdk/sim_attribution_sdk.h"

namespace stunt {
namespace {

// An ad as the network hands it over: its unit and how it was served.
class FakeAd : public LoadedAd {
 public:
  FakeAd(AdFormat format, std::string unitId, std::optional<ResponseInfo> info)
      : format_(format), unitId_(std::move(unitId)), info_(std::move(info)) {}
  AdFormat Format() const override { return format_; }
  const std::string& AdUnitId() const override { return unitId_; }
  // Null stands for an ad that has no response info. Otherwise the pointer refers to this object's
  // own member and is valid only as long as the ad is.
  const ResponseInfo* GetResponseInfo() const override { return info_ ? &*info_ : nullptr; }

 private:
  AdFormat format_;
  std::string unitId_;
  std::optional<ResponseInfo> info_;
};

// Only the source name varies, since that is the part expected to come back as the record's
// adPlatform.
ResponseInfo ServedBy(const std::string& source) {
  ResponseInfo info;
  info.responseId = "response-1";
  info.loadedAdapterResponseInfo = AdapterResponseInfo{source, "source-id", "instance", "instance-id"};
  return info;
}

class SolarEngineManagerTest : public ::testing::Test, public testing::FirebaseRig {
 protected:
  static SimAttributionSdk& attribution() { return SimAttributionSdk::Default(); }

  // Hides the rig's own CreateManager, which takes no key. The key is assigned after the component
  // is added, which is early enough because the manager reads it during the first frame; callers
  // must therefore run engine.Frame() afterwards.
  SolarEngineManager* CreateManager(const std::string& appKey) {
    auto* manager = engine.CreateObject("SolarEngineManager")->AddComponent<SolarEngineManager>();
    manager->appKey = appKey;
    return manager;
  }
};

TEST_F(SolarEngineManagerTest, EveryFormatReportsThePaidValueAsTabled) {
  using Report = std::function<void(const AdValue&, const LoadedAd*)>;
  struct Case {
    const char* name;
    AdFormat format;
    Report report;
    // False only for banners, whose record is expected to have no ad unit id at all rather than an
    // empty one.
    bool carriesUnitId;
  };
  const std::vector<Case> cases = {
      {"interstitial", AdFormat::Interstitial, &SolarEngineManager::trackAdmobAdInterstitialImpression, true},
      {"rewarded", AdFormat::Rewarded, &SolarEngineManager::trackAdmobAdRewardedImpression, true},
      {"rewarded interstitial", AdFormat::RewardedInterstitial,
       &SolarEngineManager::trackAdmobAdRewardedInterImpression, true},
      {"app open", AdFormat::AppOpen, &SolarEngineManager::trackAdmobAdAppOpenImpression, true},
      {"banner", AdFormat::Banner, &SolarEngineManager::trackAdmobAdBannerImpression, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the impressions of earlier formats would add up and the size check of one would
    // fail from the second row on.
    attribution().Reset();
    const FakeAd ad(c.format, std::string("unit-") + c.name, ServedBy("Mediated Source"));
    c.report(AdValue{250000, "EUR", 1}, &ad);  // reported in another currency: sent as dollars all the same

    // Fatal on purpose, because the next line indexes the first record.
    ASSERT_EQ(attribution().Impressions().size(), 1u);
    const AdImpressionRecord record = attribution().Impressions()[0];
    EXPECT_EQ(record.adPlatform, "Mediated Source");
    EXPECT_EQ(record.mediationPlatform, "admob");
    EXPECT_FALSE(record.adAppId.has_value());
    EXPECT_EQ(record.adUnitId, c.carriesUnitId ? std::optional<std::string>(ad.AdUnitId()) : std::nullopt);
    EXPECT_EQ(record.adType, 0);
    // The value is in millionths: 250000 is 0.25 of a currency unit for one impression, and per
    // thousand impressions that is 0.25 * 1000 = 250.
    EXPECT_DOUBLE_EQ(record.ecpm, 250.0);
    EXPECT_EQ(record.currency, "USD");
    EXPECT_TRUE(record.rendered);
    ASSERT_EQ(record.customProperties.size(), 1u);
    const auto property = record.customProperties.find("custom_ad_impression");
    ASSERT_NE(property, record.customProperties.end());
    // Checked first because std::get throws when the variant holds another type.
    ASSERT_TRUE(std::holds_alternative<double>(property->second));
    EXPECT_DOUBLE_EQ(std::get<double>(property->second), 0.25);
  }
}

// Covers the three ways the adapter can be lacking: an ad without response info, response info
// without a loaded adapter, and no ad at all. None may reach the SDK, not even as a record with an
// empty platform.
TEST_F(SolarEngineManagerTest, AnAdWithoutAServingAdapterIsNotReported) {
  ResponseInfo noAdapter;
  noAdapter.responseId = "response-2";
  const FakeAd withoutInfo(AdFormat::Interstitial, "unit", std::nullopt);
  const FakeAd withoutAdapter(AdFormat::Interstitial, "unit", noAdapter);
  SolarEngineManager::trackAdmobAdInterstitialImpression(AdValue{1000, "USD", 1}, &withoutInfo);
  SolarEngineManager::trackAdmobAdInterstitialImpression(AdValue{1000, "USD", 1}, &withoutAdapter);
  SolarEngineManager::trackAdmobAdBannerImpression(AdValue{1000, "USD", 1}, nullptr);
  EXPECT_TRUE(attribution().Calls().empty());
}

TEST_F(SolarEngineManagerTest, StartUpPreInitialisesThenInitialisesWithoutLoggingTheKey) {
  for (const bool development : {false, true}) {
    SCOPED_TRACE(development ? "development build" : "release build");
    // Both passes share the SDK record and the log, so each is cleared to let the exact call
    // counts below apply to one pass.
    attribution().Reset();
    log.Clear();
    // Set before the manager starts, because the debug and log switches in its configuration
    // follow the build type.
    device.SetDevelopmentBuild(development);
    CreateManager("secret-app-key-123");
    engine.Frame();

    // The order counts as well: PreInitialize has to come before Initialize.
    EXPECT_EQ(attribution().Calls(), (std::vector<std::string>{"PreInitialize", "Initialize"}));
    EXPECT_EQ(attribution().PreInitializeKeys(), std::vector<std::string>{"secret-app-key-123"});
    ASSERT_EQ(attribution().Initializations().size(), 1u);
    const SimAttributionSdk::InitializeRecord init = attribution().Initializations()[0];
    EXPECT_EQ(init.appKey, "secret-app-key-123");
    EXPECT_TRUE(init.remoteSettings.enabled);
    EXPECT_EQ(init.config.debugMode, development);
    EXPECT_EQ(init.config.logEnabled, development);
    EXPECT_TRUE(init.config.onInitCompleted);
    EXPECT_TRUE(init.config.onAttribution);
    EXPECT_FALSE(init.config.regionalPrivacyArea || init.config.childDirected || init.config.kidsApp ||
                 init.config.lowBandwidthReporting || init.config.adPersonalizationEnabled ||
                 init.config.adUserDataEnabled || init.config.deferredDeepLinksEnabled);
    EXPECT_EQ(init.config.waitingIntervalSeconds, 0);
    EXPECT_TRUE(init.config.socialNetworkAppId.empty() && init.config.customDeviceAdvertisingId.empty() &&
                init.config.customDomain.empty());

    EXPECT_TRUE(log.Contains("Attribution SDK initialization started"));
    // The key is handed to the SDK in both calls but must not show up in any log line, in a
    // development build either.
    EXPECT_FALSE(log.ContainsSubstring("secret-app-key-123"));
  }
}

TEST_F(SolarEngineManagerTest, WithoutAConfiguredKeyAttributionStaysOff) {
  CreateManager("");
  engine.Frame();
  // PreInitialize is held back too, not just Initialize, and the single error line below is the
  // only sign of it.
  EXPECT_TRUE(attribution().Calls().empty());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(SolarEngineManagerTest, TheSdkCallbacksOnlyWriteConsoleLines) {
  CreateManager("secret-app-key-123");
  engine.Frame();
  // Drops the start-up lines so that the comparison below holds only what the callbacks write.
  log.Clear();
  ASSERT_TRUE(attribution().AnswerInitialization(0));
  ASSERT_TRUE(attribution().AnswerAttribution(104, std::map<std::string, std::string>{{"channel", "x"}}));
  ASSERT_TRUE(attribution().AnswerAttribution(0, std::nullopt));
  ASSERT_TRUE(attribution().AnswerAttribution(0, std::map<std::string, std::string>{{"channel", "organic"}}));
  // A nonzero code logs the code alone and leaves the data out, as with 104 here. Code 0 logs the
  // data as JSON, or nothing after the colon when there is no data.
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{"Attribution initCompletedCallback: 0", "Attribution callback error code: 104",
                                      "Attribution callback: ", "Attribution callback: {\"channel\":\"organic\"}"}));
}

}  // namespace
}  // namespace stunt
