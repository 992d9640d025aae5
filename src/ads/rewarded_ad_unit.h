#pragma once

#include <memory>

#include "ads/full_screen_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/routine.h"
#include "platform/sdk/full_screen_ad.h"

namespace stunt {

// One rewarded ad unit of the RewardeddAd list. As an interstitial unit, with
// a reward delivered when the SDK reports it (independently of the close), and
// a retry flag that only a failed load writes: the unit's own reloads retry
// only after a failed load asked for retries.
class RewardedAdUnit : public FullScreenAdUnit<RewardedAdUnit> {
 public:
  // The unit's fields by name, for scene checks and scripts.
  static const RecordBindings& Bindings();

  using FullScreenAdUnit::FullScreenAdUnit;

  bool IsAdAvailable() const;
  void LoadRewardedAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail);
  // The same, with `thenOnSuccess` run after onLoadSuccess in the success
  // delivery, for this load only (not kept for later retries or reloads).
  void LoadRewardedAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail, Action thenOnSuccess);
  void ShowRewardedAd(bool reload, Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail,
                      Action onRewardGranted);
  void DestroyRewardedAd(bool stopReloading);

 private:
  friend class FullScreenAdUnit<RewardedAdUnit>;
  friend struct FullScreenUnitFormat<RewardedAdUnit>;

  Action _onAdRequested;
  Action _onLoadSuccess;
  Action _onLoadFail;
  std::shared_ptr<FullScreenAd> _rewardedAd;
  RoutineHandle _adReloadRoutine;
  int _adRequestsSent = 3;
  bool _reloadOnLoadFail = false;
  bool _reloadAfterCompletion = false;
};

}  // namespace stunt
