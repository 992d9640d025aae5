#pragma once

#include <memory>

#include "ads/full_screen_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/routine.h"
#include "platform/sdk/full_screen_ad.h"

namespace stunt {

// One rewarded-interstitial ad unit of the InterstitialRewardedAd list. As a
// rewarded unit, except: its retry counter starts at 0 (until its first reset
// its retries wait 2, 4, 8, 16, 32, 64 ... seconds), and its show tells the
// placement rules nothing.
class RewardedInterstitialAdUnit : public FullScreenAdUnit<RewardedInterstitialAdUnit> {
 public:
  // The unit's fields by name, for scene checks and scripts.
  static const RecordBindings& Bindings();

  using FullScreenAdUnit::FullScreenAdUnit;

  bool IsAdAvailable() const;
  void LoadRewardedInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail);
  // The same, with `thenOnSuccess` run after onLoadSuccess in the success
  // delivery, for this load only (not kept for later retries or reloads).
  void LoadRewardedInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                  Action thenOnSuccess);
  void ShowRewardedInterstitialAd(bool reload, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                                  Action onViewFail, Action onRewardGranted);
  void DestroyRewardedInterstitialAd(bool stopReloading);

 private:
  friend class FullScreenAdUnit<RewardedInterstitialAdUnit>;
  friend struct FullScreenUnitFormat<RewardedInterstitialAdUnit>;

  Action _onAdRequested;
  Action _onLoadSuccess;
  Action _onLoadFail;
  std::shared_ptr<FullScreenAd> _rewardedInterstitialAd;
  RoutineHandle _adReloadRoutine;
  int _adRequestsSent = 0;
  bool _reloadOnLoadFail = false;
  bool _reloadAfterCompletion = false;
};

}  // namespace stunt
