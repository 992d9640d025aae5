#pragma once

#include <string>
#include <vector>

#include "ads/rewarded_interstitial_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace stunt {

template <class Wrapper>
class FullScreenWrapper;

// The rewarded-interstitial format: as the rewarded format (InterstitialRewardedAd),
// except that the last index follows every load by index and every
// already-loaded unit under the cursor, excluded from autoplay or not, and
// that its shows tell the placement rules nothing. A child component of the
// ad manager; the unit list is configuration, set before the first load and
// not resized afterwards.
class InterstitialRewardedAd : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  void LoadRewardedInterstitialAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                                  Action onLoadFail = nullptr);
  void LoadRewardedInterstitialAdAuto();
  void LoadRewardedInterstitialAdAtIndex(int adIndex);
  void ShowRewardedInterstitialAd(int adIndex, bool reload, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                                  Action onViewSuccess = nullptr, Action onViewFail = nullptr,
                                  Action onRewardGranted = nullptr);
  void InstantRewardedInterstitial(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                   Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail,
                                   Action onRewardGranted);
  // Negative: the last index.
  bool IsAdAvailable(int adIndex);
  void DestroyRewardedInterstitialAd(int adIndex, bool stopReloading);

  // Configuration.
  std::string TEST_AD_ID;
  std::vector<RewardedInterstitialAdUnit> _rewardedInterstitialAdUnits;

 private:
  int _adIDIndex = 0;
  int _lastAdIndex = 0;

  friend class FullScreenWrapper<InterstitialRewardedAd>;

  int _adRequestsSent = 3;
  RoutineHandle _adReloadRoutine;
  Action _onAdRequested;
  Action _onLoadSuccess;
  Action _onLoadFail;

 private:
  // Stops by a destroy with stopReloading; a failed automatic load that was
  // on the way when one came does not start the wrapper's retry.
  unsigned stops_ = 0;
};

}  // namespace stunt
