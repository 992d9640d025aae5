#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/ad_unit.h"
#include "ads/native_ad_template.h"
#include "platform/engine/action.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_format_types.h"
#include "platform/sdk/ad_network_types.h"
#include "platform/sdk/native_overlay_ad.h"

namespace stunt {

// One native unit of the NativeAd list: one native overlay ad, replaced by
// each load and drawn from a template by a show. A load with `reload` retries
// this unit after a failure; its counter starts at 0, so until its first
// reset the waits are 2, 4, 8, 16, 32, 64, 64 ... seconds. Native ads fire no
// AdEvents.
class NativeAdUnit : public AdUnit {
 public:
  using AdUnit::AdUnit;

  bool IsNativeLoaded() const { return isNativeLoaded; }
  bool IsAdAvailable() const { return _nativeAd && isNativeLoaded; }
  void LoadNativeAd(bool reload, const NativeAdOptions& options, Action onAdRequested, Action onLoadSuccess,
                    Action onLoadFail);
  void ShowNativeAd(const NativeAdTemplate& adTemplate, Action onViewSuccess);
  void ToggleNativeAd(bool show);
  void DestroyNativeAd(bool stopReloading);

 private:
  void ResetReloadRequests();
  void OnLoaded(const std::shared_ptr<NativeOverlayAd>& ad, const std::optional<AdError>& error, bool reload,
                unsigned stops, const NativeAdOptions& options, Action onAdRequested, Action onLoadSuccess,
                Action onLoadFail);

  bool isNativeLoaded = false;
  std::shared_ptr<NativeOverlayAd> _nativeAd;
  RoutineHandle _adReloadRoutine;
  int _adRequestsSent = 0;
};

}  // namespace stunt
