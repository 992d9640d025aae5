/*
 * Fits a single interstitial unit into the shared full-screen unit logic. The format
 * specialisation supplies the ad field, the event records, the log lines and the switches that the
 * base class works with, and the public methods are thin calls into LoadAd, ShowAd, DestroyAd and
 * ResetRetries. State lives in the unit's own fields, and _reloadOnLoadFail is the one that
 * callers outside also write.
 */
#include "ads/interstitial_ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "analytics/solar_engine_manager.h"

namespace stunt {

const RecordBindings& InterstitialAdUnit::Bindings() {
  static const RecordBindings bindings =
      RecordBindings("InterstitialAdUnit")
          .Getter("AdUnitID", &InterstitialAdUnit::AdUnitID)
          .Getter("ExcludeFromAutoplay", &InterstitialAdUnit::ExcludeFromAutoplay)
          .Field("_onAdRequested", &InterstitialAdUnit::_onAdRequested)
          .Field("_onLoadSuccess", &InterstitialAdUnit::_onLoadSuccess)
          .Field("_onLoadFail", &InterstitialAdUnit::_onLoadFail)
          .Field("_interstitialAd", &InterstitialAdUnit::_interstitialAd)
          .Field("_adReloadRoutine", &InterstitialAdUnit::_adReloadRoutine)
          .Field("_adRequestsSent", &InterstitialAdUnit::_adRequestsSent)
          .Field("_reloadOnLoadFail", &InterstitialAdUnit::_reloadOnLoadFail)
          .Field("_reloadAfterCompletion", &InterstitialAdUnit::_reloadAfterCompletion);
  return bindings;
}

// Has to be declared before the methods below, because their calls instantiate base class code
// that depends on it.
template <>
struct FullScreenUnitFormat<InterstitialAdUnit> {
  static constexpr auto kAd = &InterstitialAdUnit::_interstitialAd;
  static constexpr AdFormat kSdkFormat = AdFormat::Interstitial;
  // Filled by position in the order of FullScreenShow::Format. The four log lines in the middle
  // share one type, so swapping two still compiles and only the log shows it. The closing nullptr
  // is `paid`: the paid event logs no line but still reaches the tracking function.
  static inline const FullScreenShow::Format kShow{
      &AdManager::InterstitialAdEvents,
      &AdManager::InterstitialAdActive,
      true,
      &SolarEngineManager::trackAdmobAdInterstitialImpression,
      "Admob - Interstitial ad opened.",
      "Admob - Interstitial ad closed.",
      "Admob - Interstitial ad Failed to Show. ",
      "Admob - Interstitial ad recorded an impression.",
      nullptr,
  };
  static constexpr const char* kLoaded = "Admob - Interstitial ad Loaded.";
  static constexpr bool kLoadedWithResponseInfo = false;
  static constexpr const char* kLoadError = "Admob - Error Loading Interstitial Ad : ";
  static constexpr const char* kNotReady = "Admob - Interstitial Ad Not Ready";
  static constexpr const char* kShowing = "Admob - Showing Interstitial Ad";
  // The load's start writes the flag, so a retry stop or a forced reload made
  // while the load is on the way decides whether its failure retries.
  static constexpr bool kRetryFlagFromFailure = false;
  static constexpr bool kRewarded = false;
};

bool InterstitialAdUnit::IsAdAvailable() const { return IsAdReady(); }

void InterstitialAdUnit::LoadInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess,
                                            Action onLoadFail) {
  // The null last argument means that nothing extra runs after onLoadSuccess.
  LoadAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), nullptr);
}

void InterstitialAdUnit::LoadInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                            Action thenOnSuccess) {
  LoadAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), std::move(thenOnSuccess));
}

void InterstitialAdUnit::ShowInterstitialAd(bool reload, bool forceReload, Action onAdOpen, Action onAdClose,
                                            Action onViewSuccess, Action onViewFail) {
  // Set before the show, so that the flag is in place when a close or show failure leads to the
  // next load. It is only ever raised here: with `forceReload` false the flag keeps whatever value
  // it had.
  if (forceReload) _reloadOnLoadFail = true;
  // The null fifth action is onRewardGranted, which an interstitial does not have.
  ShowAd(reload, {std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail), nullptr});
}

void InterstitialAdUnit::DestroyInterstitialAd(bool stopReloading) { DestroyAd(stopReloading); }

void InterstitialAdUnit::ResetReloadRequests() { ResetRetries(); }

}  // namespace stunt
