#pragma once

#include <string>
#include <vector>

#include "ads/banner_ad_unit.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_format_types.h"

namespace stunt {

// The banner format: ordered units, each one view. A load never shows its
// banner; a toggle does. A load by index (plain or collapsible) is one
// attempt; an automatic load (-1) always sends a request on the next unit of
// the rotation, replacing that unit's view, and a failure moves on to the
// next unit after a back-off. A child component of the ad manager; the unit
// list is configuration, set before the first load and not resized afterwards.
class BannerAd : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  void LoadBannerAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                    Action onLoadFail = nullptr, Action onViewSuccess = nullptr);
  // One collapsible load on that unit: the request carries "collapsible" = "bottom".
  void CollapsibleBannerAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                           Action onLoadFail = nullptr, Action onViewSuccess = nullptr);
  void LoadBannerAdAuto();
  void LoadBannerAdAtIndex(int adIndex);
  void LoadCollapsibleBannerAd(int adIndex);
  // One unit's view, or every unit's for a negative index.
  void ToggleBannerAd(int adIndex, bool show);
  void SetBannerAdPosition(int adIndex, AdPosition position);
  bool IsAdAvailable(int adIndex);
  void DestroyBannerAd(int adIndex, bool stopReloading);

  // Configuration.
  std::string TEST_AD_ID;
  std::vector<BannerAdUnit> _bannerAdUnits;

 private:
  int AdIDIndex();
  void ResetReloadRequests();
  BannerAdUnit* Unit(int adIndex);
  void LoadAt(int adIndex, bool collapsible, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
              Action onViewSuccess);

  int _adIDIndex = 0;
  int _adRequestsSent = 3;
  RoutineHandle _adReloadRoutine;

 private:
  // Stops by a destroy with stopReloading; a failed automatic load that was
  // on the way when one came does not start the wrapper's retry.
  unsigned stops_ = 0;
};

}  // namespace stunt
