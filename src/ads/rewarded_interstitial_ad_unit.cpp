/*
 * Adapts the shared full-screen unit to rewarded interstitials. A call on the unit passes straight
 * to the base, which consults the format description here for the ad field, the SDK format, the
 * manager's events and active state, the tracking call and the messages. Loading, showing and
 * retrying are therefore changed in the base for all formats that use it, and here only where this
 * format differs.
 */
#include "ads/rewarded_interstitial_ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "analytics/solar_engine_manager.h"

namespace stunt {

const RecordBindings& RewardedInterstitialAdUnit::Bindings() {
  // The function-local static is initialised once, on first use, and returned by reference, so
  // callers may keep the reference.
  static const RecordBindings bindings =
      RecordBindings("RewardedInterstitialAdUnit")
          .Getter("AdUnitID", &RewardedInterstitialAdUnit::AdUnitID)
          .Getter("ExcludeFromAutoplay", &RewardedInterstitialAdUnit::ExcludeFromAutoplay)
          .Field("_onAdRequested", &RewardedInterstitialAdUnit::_onAdRequested)
          .Field("_onLoadSuccess", &RewardedInterstitialAdUnit::_onLoadSuccess)
          .Field("_onLoadFail", &RewardedInterstitialAdUnit::_onLoadFail)
          .Field("_rewardedInterstitialAd", &RewardedInterstitialAdUnit::_rewardedInterstitialAd)
          .Field("_adReloadRoutine", &RewardedInterstitialAdUnit::_adReloadRoutine)
          .Field("_adRequestsSent", &RewardedInterstitialAdUnit::_adRequestsSent)
          .Field("_reloadOnLoadFail", &RewardedInterstitialAdUnit::_reloadOnLoadFail)
          .Field("_reloadAfterCompletion", &RewardedInterstitialAdUnit::_reloadAfterCompletion);
  return bindings;
}

// The specialization has to precede the forwarding methods below, whose calls instantiate base
// code that reads it. Compared with the rewarded format, the show description has false as its
// third entry, its own tracking call and a text for paid impressions; keep these differences when
// copying changes between the two.
template <>
struct FullScreenUnitFormat<RewardedInterstitialAdUnit> {
  // Names the member that holds the loaded ad. Renaming or retyping that field means changing this
  // line and the field table above.
  static constexpr auto kAd = &RewardedInterstitialAdUnit::_rewardedInterstitialAd;
  // Must agree with the field and events named beside it, since it selects the kind of ad that is
  // requested from the SDK.
  static constexpr AdFormat kSdkFormat = AdFormat::RewardedInterstitial;
  // Paid impressions go to attribution like those of every other full-screen
  // format: the revenue is real and nothing else reports it.
  static inline const FullScreenShow::Format kShow{
      &AdManager::RewardedInterstitialAdEvents,
      &AdManager::RewardedInterstitialAdActive,
      false,
      &SolarEngineManager::trackAdmobAdRewardedInterImpression,
      "Rewarded Interstitial ad opened.",
      "Rewarded Interstitial ad closed.",
      "Rewarded Interstitial ad Failed to Show. ",
      "Rewarded Interstitial ad recorded an impression.",
      "Rewarded Interstitial ad paid an impression; reported to attribution.",
  };
  static constexpr const char* kLoaded = "Rewarded Interstitial Ad Loaded : ";
  static constexpr bool kLoadedWithResponseInfo = true;
  static constexpr const char* kLoadError = "Error Loading Rewarded Interstitial Ad : ";
  static constexpr const char* kNotReady = "Rewarded Interstitial Ad Not Ready";
  static constexpr const char* kShowing = "Showing Rewarded Interstitial Ad";
  // Same choice as for the rewarded unit: a load that succeeds leaves the stored retry flag as it
  // was, and one that fails sets it from its own reload argument.
  static constexpr bool kRetryFlagFromFailure = true;
  static constexpr bool kRewarded = true;
};

bool RewardedInterstitialAdUnit::IsAdAvailable() const { return IsAdReady(); }

void RewardedInterstitialAdUnit::LoadRewardedInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess,
                                                            Action onLoadFail) {
  // The actions are taken by value and moved on, so nothing here may use them after the call. The
  // overload without an extra success step passes null for it.
  LoadAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), nullptr);
}

void RewardedInterstitialAdUnit::LoadRewardedInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess,
                                                            Action onLoadFail, Action thenOnSuccess) {
  // Hands thenOnSuccess over as a separate argument and does not merge it into onLoadSuccess, so
  // the base can treat the two differently.
  LoadAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), std::move(thenOnSuccess));
}

void RewardedInterstitialAdUnit::ShowRewardedInterstitialAd(bool reload, Action onAdOpen, Action onAdClose,
                                                            Action onViewSuccess, Action onViewFail,
                                                            Action onRewardGranted) {
  // Five values of the same type are matched by position, with the reward last; a new action must
  // be added at the same place here and in the base's structure.
  ShowAd(reload, {std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail),
                  std::move(onRewardGranted)});
}

// The flag goes through unchanged: false asks only for the ad to be dropped, true also for
// reloading to stop.
void RewardedInterstitialAdUnit::DestroyRewardedInterstitialAd(bool stopReloading) { DestroyAd(stopReloading); }

}  // namespace stunt
