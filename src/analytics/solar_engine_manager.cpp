/*
 * Starts the attribution SDK from a scene component and turns paid ad impressions into records for
 * it. Start fills the configuration, then calls PreInitialize and Initialize in that order; the
 * SDK answers through two static callbacks that only log. The per-format report methods all end in
 * Track and differ only in whether the ad unit id is sent.
 */
#include "analytics/solar_engine_manager.h"

#include <nlohmann/json.hpp>

#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* SolarEngineManager::GetBindings() const {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid.
  static const ClassBindings bindings =
      ClassBindings("SolarEngineManager").Field("appKey", &SolarEngineManager::appKey);
  return &bindings;
}

void SolarEngineManager::Start() {
  if (appKey.empty()) {
    Log::Error("SolarEngineManager on '" + gameObject()->name() +
               "': no attribution app key is configured; attribution stays off");
    return;
  }
  Log::Info("Attribution SDK initialization started");
  const bool development = Device::Installed().IsDevelopmentBuild();
  AttributionConfig config;
  config.debugMode = development;
  config.logEnabled = development;
  // Both callbacks are in the configuration before Initialize receives it, so no result can arrive
  // ahead of its handler.
  config.onInitCompleted = &SolarEngineManager::OnInitCompleted;
  config.onAttribution = &SolarEngineManager::OnAttribution;
  AttributionRemoteSettings remoteSettings;
  remoteSettings.enabled = true;

  AttributionSdk& sdk = AttributionSdk::Installed();
  sdk.PreInitialize(appKey);
  sdk.Initialize(appKey, config, remoteSettings);
}

void SolarEngineManager::OnInitCompleted(int code) {
  Log::Info("Attribution initCompletedCallback: " + std::to_string(code));
}

void SolarEngineManager::OnAttribution(int code, const std::optional<std::map<std::string, std::string>>& attribution) {
  if (code != 0) {
    Log::Info("Attribution callback error code: " + std::to_string(code));
    return;
  }
  // A success code may still come without a map; the log line then ends after its prefix.
  const std::string text = attribution ? nlohmann::json(*attribution).dump() : std::string();
  Log::Info("Attribution callback: " + text);
}

void SolarEngineManager::trackAdmobAdInterstitialImpression(const AdValue& value, const LoadedAd* interstitialAd) {
  Track(value, interstitialAd, true);
}

void SolarEngineManager::trackAdmobAdRewardedImpression(const AdValue& value, const LoadedAd* rewardedAd) {
  Track(value, rewardedAd, true);
}

void SolarEngineManager::trackAdmobAdRewardedInterImpression(const AdValue& value,
                                                             const LoadedAd* rewardedInterstitialAd) {
  Track(value, rewardedInterstitialAd, true);
}

void SolarEngineManager::trackAdmobAdAppOpenImpression(const AdValue& value, const LoadedAd* appOpenAd) {
  Track(value, appOpenAd, true);
}

void SolarEngineManager::trackAdmobAdBannerImpression(const AdValue& value, const LoadedAd* bannerView) {
  Track(value, bannerView, false);
}

void SolarEngineManager::Track(const AdValue& value, const LoadedAd* ad, bool withAdUnitId) {
  if (!ad) return;
  const ResponseInfo* info = ad->GetResponseInfo();
  if (!info || !info->loadedAdapterResponseInfo) return;

  // Converting to double first keeps the fractions in both divisions below. A value of 2,500
  // micros is 0.0025 of the currency for one impression, recorded as the custom property, and 2.5
  // per thousand impressions, recorded as the eCPM.
  const double micros = static_cast<double>(value.valueMicros);
  AdImpressionRecord record;
  record.adPlatform = info->loadedAdapterResponseInfo->adSourceName;
  record.mediationPlatform = kMediationPlatform;
  if (withAdUnitId) record.adUnitId = ad->AdUnitId();
  record.adType = 0;
  record.ecpm = micros / 1000.0;
  record.currency = kCurrency;
  record.rendered = true;
  record.customProperties[kImpressionProperty] = micros / 1000000.0;
  AttributionSdk::Installed().TrackAdImpression(record);
}

}  // namespace stunt
