#pragma once

#include <string>
#include <vector>

#include "ads/app_open_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace stunt {

// The app-open format: ordered units as in the interstitial model. An
// automatic load (-1) rotates, retries the next unit after a back-off, and
// after its ad closes or fails to show always loads the next unit of the
// rotation; a load by index retries that unit and reloads it after the show
// when asked to. A show prefers unit 0 whenever it is ready. A child component
// of the ad manager; the unit list is configuration, set before the first
// load and not resized afterwards.
class AppOpenedAd : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  void LoadAppOpenAd(int adIndex, bool reload, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                     Action onLoadFail = nullptr, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                     Action onViewSuccess = nullptr, Action onViewFail = nullptr);
  void LoadAppOpenAdAuto();
  void LoadAppOpenAdAtIndex(int adIndex);
  // -1 (any negative): the last index; unit 0 wins whenever it is ready. The
  // show's own callbacks run at once: onShow before the SDK shows,
  // onAdNotAvailable when nothing is ready, the others inside the SDK's events.
  void ShowAppOpenAd(int adIndex, Action onShow = nullptr, Action onAdNotAvailable = nullptr,
                     Action onViewFail = nullptr, Action onAdOpen = nullptr, Action onAdClose = nullptr);
  // Negative: the last index.
  bool IsAdAvailable(int adIndex);
  void DestroyAppOpenAd(int adIndex, bool stopReloading);

  // Configuration.
  std::string TEST_AD_ID;
  std::vector<AppOpenAdUnit> _appOpenAdUnits;

 private:
  int AdIDIndex();
  void ResetReloadRequests();
  AppOpenAdUnit* Unit(int adIndex);
  void KeepLastIndex(int adIndex);

  int _adIDIndex = 0;
  int _lastAdIndex = 0;
  int _adRequestsSent = 3;
  RoutineHandle _adReloadRoutine;

 public:
  // Carried for the manager and its callers; nothing in this layer reads it.
  bool RestrictBackgroundAppOpen = false;

 private:
  // Stops by a destroy with stopReloading; a failed automatic load that was
  // on the way when one came does not start the wrapper's retry.
  unsigned stops_ = 0;
};

}  // namespace stunt
