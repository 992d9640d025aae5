#pragma once

#include <string>
#include <vector>

#include "ads/native_ad_template.h"
#include "ads/native_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_format_types.h"

namespace stunt {

// The native format: ordered units of native overlay ads, loaded with one of
// the configured option sets and drawn with one of the configured templates.
// A load by index retries that unit; an automatic load (-1) first destroys
// the ad of the last automatically chosen unit, so one automatic native ad
// exists at a time, and a failure moves on to the next unit after a back-off.
// Neither checks for an ad already loaded. A child component of the ad
// manager; the lists are configuration, set before the first load and not
// resized afterwards.
class NativeAd : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  void LoadNativeAd(int adIndex, int optionsIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                    Action onLoadFail = nullptr);
  // Negative adIndex: the last index.
  void ShowNativeAd(int adIndex, int templateIndex, Action onViewSuccess = nullptr);
  void LoadNativeAdAuto();
  void LoadNativeAdAtIndex(int adIndex);
  // One unit's ad, or every unit's for a negative index.
  void ToggleNativeAd(int adIndex, bool show);
  bool IsAdAvailable(int adIndex);
  void DestroyNativeAd(int adIndex, bool stopReloading);

  // Configuration.
  std::string TEST_AD_ID;
  std::vector<NativeAdUnit> _nativeAdUnits;
  std::vector<NativeAdOptions> _nativeAdOptions;
  std::vector<NativeAdTemplate> _nativeAdTemplates;

 private:
  int AdIDIndex();
  void ResetReloadRequests();
  NativeAdUnit* Unit(int adIndex);
  const NativeAdOptions* Options(int optionsIndex) const;

  int _adIDIndex = 0;
  int _lastAdIndex = 0;
  int _adRequestsSent = 3;
  RoutineHandle _adReloadRoutine;

 private:
  // Stops by a destroy with stopReloading; a failed automatic load that was
  // on the way when one came does not start the wrapper's retry.
  unsigned stops_ = 0;
};

}  // namespace stunt
