#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/sdk/ad_network_types.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/loaded_ad.h"

namespace stunt {

// Reports install attribution and the revenue of every paid ad impression to
// the attribution service. The component starts the attribution SDK when its
// scene comes up; the reports are static and need no instance.
//
// Every report sends: ad platform = the loaded adapter's ad source name,
// mediation "admob", ad type 0, eCPM = micros / 1000, currency "USD" (the
// network pays in dollars whatever code it reports), rendered, and the custom
// property "custom_ad_impression" = micros / 1,000,000. The full-screen formats
// add their ad unit id; banners carry none. An ad without response information
// or without a loaded adapter is not reported.
//
// The application key is configuration and never goes to the log.
class SolarEngineManager : public Component {
 public:
  static constexpr const char* kMediationPlatform = "admob";
  static constexpr const char* kCurrency = "USD";
  static constexpr const char* kImpressionProperty = "custom_ad_impression";

  const ClassBindings* GetBindings() const override;
  void Start() override;

  static void trackAdmobAdInterstitialImpression(const AdValue& value, const LoadedAd* interstitialAd);
  static void trackAdmobAdRewardedImpression(const AdValue& value, const LoadedAd* rewardedAd);
  static void trackAdmobAdRewardedInterImpression(const AdValue& value, const LoadedAd* rewardedInterstitialAd);
  static void trackAdmobAdAppOpenImpression(const AdValue& value, const LoadedAd* appOpenAd);
  static void trackAdmobAdBannerImpression(const AdValue& value, const LoadedAd* bannerView);

  // The SDK's two callbacks; console lines only, from any thread.
  static void OnInitCompleted(int code);
  static void OnAttribution(int code, const std::optional<std::map<std::string, std::string>>& attribution);

  // Scene configuration: the game's key at the attribution service.
  std::string appKey;

 private:
  static void Track(const AdValue& value, const LoadedAd* ad, bool withAdUnitId);
};

}  // namespace stunt
