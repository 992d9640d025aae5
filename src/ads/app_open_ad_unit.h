#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ads/full_screen_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_network_types.h"
#include "platform/sdk/full_screen_ad.h"

namespace stunt {

// One app-open ad unit of the AppOpenedAd list. It keeps all seven callbacks
// of its last load (delivered with the SDK's events on the next frame) and
// replaces a loaded ad by a fresh load 14400 s of game time after it loaded.
// A show takes callbacks of its own, run at once inside the SDK's events, and
// raises the manager's AppOpenAdActive until 0.5 s after the ad has gone.
class AppOpenAdUnit : public FullScreenAdUnit<AppOpenAdUnit> {
 public:
  // The unit's fields by name, for scene checks and scripts.
  static const RecordBindings& Bindings();

  static constexpr float kRefreshSeconds = 14400.0f;
  static constexpr std::chrono::hours kExpiry{4};

  using FullScreenAdUnit::FullScreenAdUnit;

  bool IsAdAvailable() const;
  void LoadAppOpenAd(bool reloadOnLoadFail, bool reloadAfterCompletion, Action onAdRequested, Action onLoadSuccess,
                     Action onLoadFail, Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail);
  void ShowAppOpenAd(Action onShow, Action onAdNotAvailable, Action onViewFail, Action onAdOpen, Action onAdClose);
  void DestroyAppOpenAd(bool stopReloading);

  // When the held ad was loaded plus four hours, in the device's local time.
  std::chrono::system_clock::time_point AdExpireTime() const { return _adExpireTime; }

 private:
  friend class FullScreenAdUnit<AppOpenAdUnit>;
  friend struct FullScreenUnitFormat<AppOpenAdUnit>;

  // Its own reload: all seven kept callbacks go with it.
  void Reload();
  void OnLoaded(const std::shared_ptr<FullScreenAd>& ad, const std::optional<AdError>& error, unsigned stops);
  FullScreenAd::Handlers ShowHandlers(Action onViewFail, Action onAdOpen, Action onAdClose);

  Action _onAdRequested;
  Action _onLoadSuccess;
  Action _onLoadFail;
  Action _onAdOpen;
  Action _onAdClose;
  Action _onViewSuccess;
  Action _onViewFail;
  std::shared_ptr<FullScreenAd> _appOpenAd;
  std::chrono::system_clock::time_point _adExpireTime;
  RoutineHandle _adReloadRoutine;
  int _adRequestsSent = 3;
  bool _reloadOnLoadFail = false;
  bool _reloadAfterCompletion = false;
};

}  // namespace stunt
