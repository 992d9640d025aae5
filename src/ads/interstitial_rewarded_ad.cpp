/*
 * Connects the rewarded-interstitial component to the shared wrapper logic. The format
 * specialisation names the unit list, the event records and the log texts, and forwards load, show
 * and destroy to a single unit. Each public method passes the component itself to
 * FullScreenWrapper, which works directly on the private cursor, last index, stored callbacks and
 * retry state. Loads treat a negative index as the automatic load, while shows and the
 * availability query take it as the last index.
 */
#include "ads/interstitial_rewarded_ad.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/full_screen_wrapper.h"

namespace stunt {

template <>
struct FullScreenWrapperFormat<InterstitialRewardedAd> {
  using Unit = RewardedInterstitialAdUnit;
  static constexpr auto kUnits = &InterstitialRewardedAd::_rewardedInterstitialAdUnits;
  static constexpr AdUnit::Records kRecords = &AdManager::RewardedInterstitialAdEvents;
  static constexpr const char* kLoading = "Loading Rewarded Interstitial Ad at Index : ";
  static constexpr const char* kAlreadyLoaded = "Rewarded Interstitial Ad already loaded at Index : ";
  static constexpr const char* kLoadingInstant = "Loading Instant Rewarded Interstitial Ad at Index : ";
  static constexpr const char* kShowing = "Showing Rewarded Interstitial ad at index : ";
  static constexpr const char* kShowingInstant = "Showing Instant Rewarded Interstitial ad at index : ";
  // Every load by index and every already-loaded unit under the cursor
  // becomes the last index, excluded from autoplay or not.
  static constexpr bool kLastIndexFollowsEveryLoad = true;

  // `thenOnSuccess` is set only by an instant load, where it shows the unit once loaded; the other
  // loads pass null.
  static void Load(Unit& unit, bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                   Action thenOnSuccess) {
    unit.LoadRewardedInterstitialAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                                    std::move(thenOnSuccess));
  }
  // Unlike the interstitial format, `reload` is the only reload choice passed on, and the reward
  // action goes along with the other four.
  static void Show(Unit& unit, bool reload, FullScreenShow::Callbacks c) {
    unit.ShowRewardedInterstitialAd(reload, std::move(c.onAdOpen), std::move(c.onAdClose), std::move(c.onViewSuccess),
                                    std::move(c.onViewFail), std::move(c.onRewardGranted));
  }
  static void Destroy(Unit& unit, bool stopReloading) { unit.DestroyRewardedInterstitialAd(stopReloading); }
};

namespace {

using Shared = FullScreenWrapper<InterstitialRewardedAd>;

}  // namespace

const ClassBindings* InterstitialRewardedAd::GetBindings() const {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid.
  static const ClassBindings bindings =
      ClassBindings("InterstitialRewardedAd")
          .Record("_rewardedInterstitialAdUnits", &InterstitialRewardedAd::_rewardedInterstitialAdUnits,
                  RewardedInterstitialAdUnit::Bindings())
          .Op("LoadRewardedInterstitialAdAuto", &InterstitialRewardedAd::LoadRewardedInterstitialAdAuto)
          .Op("LoadRewardedInterstitialAdAtIndex", &InterstitialRewardedAd::LoadRewardedInterstitialAdAtIndex)
          .Field("TEST_AD_ID", &InterstitialRewardedAd::TEST_AD_ID)
          .Field("_adIDIndex", &InterstitialRewardedAd::_adIDIndex)
          .Field("_lastAdIndex", &InterstitialRewardedAd::_lastAdIndex)
          .Field("_adRequestsSent", &InterstitialRewardedAd::_adRequestsSent);
  return &bindings;
}

void InterstitialRewardedAd::LoadRewardedInterstitialAd(int adIndex, Action onAdRequested, Action onLoadSuccess,
                                                        Action onLoadFail) {
  // With an index of 0 or more, the last index moves before the result is known: a load at 3
  // leaves _lastAdIndex at 3 even if it fails. A unit that is already available is not loaded
  // again, and none of these callbacks run.
  Shared::Load(*this, adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

// Passes no callbacks, so unless the unit under the cursor is already loaded, the actions stored
// for later automatic reloads are replaced by null ones.
void InterstitialRewardedAd::LoadRewardedInterstitialAdAuto() { LoadRewardedInterstitialAd(-1); }

void InterstitialRewardedAd::LoadRewardedInterstitialAdAtIndex(int adIndex) { LoadRewardedInterstitialAd(adIndex); }

void InterstitialRewardedAd::ShowRewardedInterstitialAd(int adIndex, bool reload, Action onAdOpen, Action onAdClose,
                                                        Action onViewSuccess, Action onViewFail,
                                                        Action onRewardGranted) {
  // Who reloads depends on the index. With 2 and `reload` true, unit 2 loads itself again after
  // the show. With -1 and _lastAdIndex at 1, unit 1 is shown without its own reload, and the
  // wrapper starts an automatic load on close or show failure.
  Shared::Show(*this, adIndex, reload,
               {std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail),
                std::move(onRewardGranted)});
}

void InterstitialRewardedAd::InstantRewardedInterstitial(int adIndex, Action onAdRequested, Action onLoadSuccess,
                                                         Action onLoadFail, Action onAdOpen, Action onAdClose,
                                                         Action onViewSuccess, Action onViewFail,
                                                         Action onRewardGranted) {
  // The index goes straight to the unit lookup, so a negative one stands for neither the last
  // index nor the automatic load.
  Shared::Instant(*this, adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                  {std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail),
                   std::move(onRewardGranted)});
}

bool InterstitialRewardedAd::IsAdAvailable(int adIndex) { return Shared::IsAdAvailable(*this, adIndex); }

void InterstitialRewardedAd::DestroyRewardedInterstitialAd(int adIndex, bool stopReloading) {
  // With `stopReloading` the stop counter goes up, say from 4 to 5. An automatic load that began
  // at 4 and fails later sees the difference and starts no retry.
  Shared::Destroy(*this, adIndex, stopReloading);
}

}  // namespace stunt
