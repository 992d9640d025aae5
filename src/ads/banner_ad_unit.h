#pragma once

#include <memory>
#include <string>

#include "ads/ad_unit.h"
#include "ads/banner_type.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_format_types.h"
#include "platform/sdk/banner_view.h"

namespace stunt {

// One banner unit of the BannerAd list: a view of the configured type at the
// configured anchor. Every load replaces the view with a new one, created
// hidden; only a toggle shows it. A unit is available while it has a view
// whose banner has loaded. Banner units never retry on their own.
class BannerAdUnit : public AdUnit {
 public:
  // The unit's fields by name, for scene checks and scripts.
  static const RecordBindings& Bindings();

  BannerAdUnit() = default;
  BannerAdUnit(std::string adUnitId, bool excludeFromAutoplay, AdPosition adPosition, BannerType bannerType);

  bool IsBannerLoaded() const { return isBannerLoaded; }
  bool IsAdAvailable() const;
  // `reload` has no effect for banners; `collapsible` adds the collapsible extra.
  void LoadBannerAd(bool reload, bool collapsible, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                    Action onViewSuccess);
  void ToggleBannerAd(bool show);
  void SetBannerAdPosition(AdPosition position);
  void DestroyBannerAd(bool stopReloading);

 private:
  void ResetReloadRequests();
  AdSize Size() const;

  bool isBannerLoaded = false;

 public:
  // Configuration: where the view is placed when created, and its size kind.
  AdPosition _adPosition = AdPosition::Bottom;
  BannerType _bannerType = BannerType::Adaptive;

 private:
  std::shared_ptr<BannerView> _bannerView;
  RoutineHandle _adReloadRoutine;
  int _adRequestsSent = 0;
};

}  // namespace stunt
