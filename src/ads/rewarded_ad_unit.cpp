/*
 * Fits the shared full-screen unit to the rewarded format. The public methods only forward to the
 * base's load, show and destroy steps, while the format description below tells the base which
 * field holds the ad, which SDK format to request and which events, tracking call and log texts to
 * use. The state those steps work on lives in this class's own members, which the base reaches as
 * a friend.
 */
#include "ads/rewarded_ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "analytics/solar_engine_manager.h"

namespace stunt {

const RecordBindings& RewardedAdUnit::Bindings() {
  // One table for all units, built on first use. It stores pointers to members and not values, so
  // a read needs a unit to apply them to.
  static const RecordBindings bindings = RecordBindings("RewardedAdUnit")
                                             .Getter("AdUnitID", &RewardedAdUnit::AdUnitID)
                                             .Getter("ExcludeFromAutoplay", &RewardedAdUnit::ExcludeFromAutoplay)
                                             .Field("_onAdRequested", &RewardedAdUnit::_onAdRequested)
                                             .Field("_onLoadSuccess", &RewardedAdUnit::_onLoadSuccess)
                                             .Field("_onLoadFail", &RewardedAdUnit::_onLoadFail)
                                             .Field("_rewardedAd", &RewardedAdUnit::_rewardedAd)
                                             .Field("_adReloadRoutine", &RewardedAdUnit::_adReloadRoutine)
                                             .Field("_adRequestsSent", &RewardedAdUnit::_adRequestsSent)
                                             .Field("_reloadOnLoadFail", &RewardedAdUnit::_reloadOnLoadFail)
                                             .Field("_reloadAfterCompletion", &RewardedAdUnit::_reloadAfterCompletion);
  return bindings;
}

// Must stay above the methods that call into the base: C++ requires an explicit specialization to
// be declared before a use that would instantiate the template.
template <>
struct FullScreenUnitFormat<RewardedAdUnit> {
  // A pointer to a private member, allowed because the unit declares this struct a friend. It lets
  // the base work on the ad without knowing the field's name.
  static constexpr auto kAd = &RewardedAdUnit::_rewardedAd;
  static constexpr AdFormat kSdkFormat = AdFormat::Rewarded;
  static inline const FullScreenShow::Format kShow{
      &AdManager::RewardedAdEvents,
      &AdManager::RewardedAdActive,
      true,
      &SolarEngineManager::trackAdmobAdRewardedImpression,
      "Admob - Rewarded ad opened.",
      "Admob - Rewarded ad closed.",
      "Admob - Rewarded ad Failed to Show. ",
      "Admob - Rewarded ad recorded an impression.",
      nullptr,
  };
  // The show description above is filled by position, and its neighbouring texts share one type,
  // so a swapped pair would compile and log the wrong event. Its last entry is null where the
  // rewarded interstitial unit has a text for paid impressions.
  static constexpr const char* kLoaded = "Admob - Rewarded Ad Loaded : ";
  static constexpr bool kLoadedWithResponseInfo = true;
  static constexpr const char* kLoadError = "Admob - Error Loading Rewarded Ad : ";
  static constexpr const char* kNotReady = "Admob - Rewarded Ad Not Ready";
  static constexpr const char* kShowing = "Admob - Showing Rewarded Ad";
  // Only a failed load writes the flag: the unit's own reloads retry only
  // after a failed load asked for retries.
  static constexpr bool kRetryFlagFromFailure = true;
  static constexpr bool kRewarded = true;
};

bool RewardedAdUnit::IsAdAvailable() const { return IsAdReady(); }

void RewardedAdUnit::LoadRewardedAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  // The null last argument means that this load has no extra step after success.
  LoadAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), nullptr);
}

void RewardedAdUnit::LoadRewardedAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                    Action thenOnSuccess) {
  LoadAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), std::move(thenOnSuccess));
}

void RewardedAdUnit::ShowRewardedAd(bool reload, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                                    Action onViewFail, Action onRewardGranted) {
  // The order in the braces is open, close, view success, view failure, reward. All five are
  // Actions, so the compiler would not notice a swap.
  ShowAd(reload, {std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail),
                  std::move(onRewardGranted)});
}

void RewardedAdUnit::DestroyRewardedAd(bool stopReloading) { DestroyAd(stopReloading); }

}  // namespace stunt
