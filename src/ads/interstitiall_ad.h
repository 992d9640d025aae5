#pragma once

#include <string>
#include <vector>

#include "ads/interstitial_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace stunt {

template <class Wrapper>
class FullScreenWrapper;

// The interstitial format: an ordered list of units (index 0 first), loaded
// by index (that unit retries on failure) or automatically with -1 (the next
// eligible unit of the rotation; a failure moves on to the next one after a
// back-off), once, or at once followed by a show; shown by index or by the
// last index, optionally reloading afterwards. A child component of the ad
// manager, which forwards here after its gate check; these operations do not
// consult the gate. The unit list is configuration: set it before the first
// load and do not resize it afterwards.
//
// Which path reloads after a show (close or show failure):
//   index -1, reload   the next automatic load of the rotation
//   index i,  reload   unit i loads again, retrying with back-off
//   no reload, instant nothing
class InterstitiallAd : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  void LoadInterstititalAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                           Action onLoadFail = nullptr);
  // One request on that unit; a failure is reported and not retried.
  void LoadInterstititalAdOneTime(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail);
  void LoadInterstititalAdOneTime(int adIndex);
  void LoadInterstitialAdAuto();
  void LoadInterstitialAdAtIndex(int adIndex);
  void ShowInterstitialAd(int adIndex, bool reload, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                          Action onViewSuccess = nullptr, Action onViewFail = nullptr);
  // Shows that unit at once if it is ready, else loads it once and shows it
  // when loaded (after the caller's onLoadSuccess, before OnAdLoadSuccess).
  void InstantInterstitial(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail, Action onAdOpen,
                           Action onAdClose, Action onViewSuccess, Action onViewFail);
  // Negative: the last index.
  bool IsAdAvailable(int adIndex);
  // One unit's ad (index >= 0) or every unit's (negative).
  void DestroyInterstitialAd(int adIndex, bool stopReloading);
  // Stops that unit's retries; a ready ad stays ready.
  void ResetInterstitialAdRetries(int adIndex);

  // Configuration: the network's sample identifier, requested by every unit
  // in a development build, and the units in priority order.
  std::string TEST_AD_ID;
  std::vector<InterstitialAdUnit> _interstitialAdUnits;

 private:
  friend class FullScreenWrapper<InterstitiallAd>;

  int _adIDIndex = 0;
  int _lastAdIndex = 0;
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
