#pragma once

#include <string>
#include <vector>

#include "ads/rewarded_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace stunt {

template <class Wrapper>
class FullScreenWrapper;

// The rewarded format: the interstitial model (ordered units, loads by index
// with unit retries or automatic with rotation and wrapper back-off, instant
// load-and-show, show by index or last index with an optional reload after)
// plus the reward: the caller's onRewardGranted and OnRewardGranted arrive one
// frame after the SDK reports the reward, independently of the close. No
// one-time load. A child component of the ad manager; the unit list is
// configuration, set before the first load and not resized afterwards.
class RewardeddAd : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  void LoadRewardedAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                      Action onLoadFail = nullptr);
  void LoadRewardedAdAuto();
  void LoadRewardedAdAtIndex(int adIndex);
  void ShowRewardedAd(int adIndex, bool reload, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                      Action onViewSuccess = nullptr, Action onViewFail = nullptr, Action onRewardGranted = nullptr);
  void InstantRewarded(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail, Action onAdOpen,
                       Action onAdClose, Action onViewSuccess, Action onViewFail, Action onRewardGranted);
  // Negative: the last index.
  bool IsAdAvailable(int adIndex);
  void DestroyRewardedAd(int adIndex, bool stopReloading);

  // Configuration.
  std::string TEST_AD_ID;
  std::vector<RewardedAdUnit> _rewardedAdUnits;

 private:
  int _adIDIndex = 0;

 public:
  // The unit most recently chosen or loaded (units excluded from autoplay
  // never become it); what a show or query with -1 uses.
  int _lastAdIndex = 0;

 private:
  friend class FullScreenWrapper<RewardeddAd>;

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
