#pragma once

#include <memory>

#include "ads/full_screen_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/routine.h"
#include "platform/sdk/full_screen_ad.h"

namespace stunt {

// One interstitial ad unit of the InterstitiallAd list. A unit is ready when
// it holds an ad the SDK can still show. Its own retries and reloads reuse
// the request callback of its last load, the success callback of its last
// successful load and the failure callback of its last failed one.
class InterstitialAdUnit : public FullScreenAdUnit<InterstitialAdUnit> {
 public:
  // The unit's fields by name, for scene checks and scripts.
  static const RecordBindings& Bindings();

  using FullScreenAdUnit::FullScreenAdUnit;

  bool IsAdAvailable() const;
  // Loads a fresh ad (the held one is destroyed first); with `reload`, a
  // failure retries this unit with back-off.
  void LoadInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail);
  // The same, with `thenOnSuccess` run after onLoadSuccess in the success
  // delivery and before OnAdLoadSuccess. It belongs to this load only: a
  // later retry or reload of the unit does not run it again.
  void LoadInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                          Action thenOnSuccess);
  // Shows the held ad; with `reload` the unit loads again after the close or
  // the show failure, and with `forceReload` that load retries on failure.
  void ShowInterstitialAd(bool reload, bool forceReload, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                          Action onViewFail);
  void DestroyInterstitialAd(bool stopReloading);
  void ResetReloadRequests();

 private:
  friend class FullScreenAdUnit<InterstitialAdUnit>;
  friend struct FullScreenUnitFormat<InterstitialAdUnit>;

  Action _onAdRequested;
  Action _onLoadSuccess;
  Action _onLoadFail;
  std::shared_ptr<FullScreenAd> _interstitialAd;
  RoutineHandle _adReloadRoutine;
  int _adRequestsSent = 3;

 public:
  bool _reloadOnLoadFail = false;

 private:
  bool _reloadAfterCompletion = false;
};

}  // namespace stunt
