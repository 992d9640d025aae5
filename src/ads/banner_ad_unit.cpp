/*
 * Runs one banner unit through its view: a load discards the old view, creates a hidden one,
 * attaches handlers and sends the request. The SDK's answers come back through those handlers,
 * which keep the loaded flag and hand the result to Deliver with the caller's action and the
 * matching ad event. Availability, toggling and moving work on the view of the latest load; while
 * there is none, they answer false or do nothing.
 */
#include "ads/banner_ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "analytics/solar_engine_manager.h"
#include "platform/engine/log.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {

const RecordBindings& BannerAdUnit::Bindings() {
  static const RecordBindings bindings = RecordBindings("BannerAdUnit")
                                             .Getter("AdUnitID", &BannerAdUnit::AdUnitID)
                                             .Getter("ExcludeFromAutoplay", &BannerAdUnit::ExcludeFromAutoplay)
                                             .Field("isBannerLoaded", &BannerAdUnit::isBannerLoaded)
                                             .Field("_adPosition", &BannerAdUnit::_adPosition)
                                             .Field("_bannerType", &BannerAdUnit::_bannerType)
                                             .Field("_bannerView", &BannerAdUnit::_bannerView)
                                             .Field("_adReloadRoutine", &BannerAdUnit::_adReloadRoutine)
                                             .Field("_adRequestsSent", &BannerAdUnit::_adRequestsSent);
  return bindings;
}

BannerAdUnit::BannerAdUnit(std::string adUnitId, bool excludeFromAutoplay, AdPosition adPosition, BannerType bannerType)
    : AdUnit(std::move(adUnitId), excludeFromAutoplay), _adPosition(adPosition), _bannerType(bannerType) {}

// A destroy leaves isBannerLoaded as it was, so the flag counts only together with an existing
// view.
bool BannerAdUnit::IsAdAvailable() const { return _bannerView && isBannerLoaded; }

void BannerAdUnit::LoadBannerAd(bool reload, bool collapsible, Action onAdRequested, Action onLoadSuccess,
                                Action onLoadFail, Action onViewSuccess) {
  (void)reload;
  // With false, the retry count and routine survive the replacement; a successful load or a
  // stopping destroy resets them.
  DestroyBannerAd(false);
  AdManager* manager = Manager();
  if (!manager) return;
  _bannerView = AdNetworkSdk::Installed().CreateBannerView(RequestId(), Size(), _adPosition);
  isBannerLoaded = false;
  _bannerView->Hide();

  BannerView::Handlers handlers;
  handlers.loaded = [this, wrapper = Wrapper(), onLoadSuccess] {
    if (!wrapper) return;
    Log::Info("Admob - Banner ad Loaded.");
    isBannerLoaded = true;
    ResetReloadRequests();
    Deliver(onLoadSuccess, &AdEvents::OnAdLoadSuccess);
  };
  handlers.loadFailed = [this, wrapper = Wrapper(), onLoadFail](const AdError& error) {
    if (!wrapper) return;
    Log::Warning("Admob - Banner ad Failed to Load. " + error.Text());
    // The view stays in place after a failure, until the next load or destroy, and no retry is
    // started here.
    isBannerLoaded = false;
    Deliver(onLoadFail, &AdEvents::OnAdLoadFail);
  };
  handlers.impression = [this, wrapper = Wrapper(), onViewSuccess] {
    Log::Info("Banner ad recorded an impression.");
    if (wrapper) Deliver(onViewSuccess, &AdEvents::OnAdViewSuccess);
  };
  // The handlers belong to the view, so the view outlives every call of this one.
  handlers.paid = [view = _bannerView.get()](const AdValue& value) {
    SolarEngineManager::trackAdmobAdBannerImpression(value, view);
  };
  // Set before LoadAd, so that an answer arriving at once finds its handler.
  _bannerView->SetHandlers(std::move(handlers));

  // Main is looked up when the action runs, not when it is built, because it may be null by then.
  Action requested = Combine(std::move(onAdRequested), [] {
    if (AdManager* m = AdManager::Main) m->BannerAdEvents().OnAdRequested().Invoke();
  });
  _bannerView->LoadAd(manager->GenerateAdRequest(collapsible, std::move(requested)));
}

void BannerAdUnit::ToggleBannerAd(bool show) {
  if (!_bannerView) return;
  if (show) {
    _bannerView->Show();
  } else {
    _bannerView->Hide();
  }
}

void BannerAdUnit::SetBannerAdPosition(AdPosition position) {
  // Moves the current view only: _adPosition keeps its value, so the next load creates its view at
  // that anchor again.
  if (_bannerView) _bannerView->SetPosition(position);
}

void BannerAdUnit::DestroyBannerAd(bool stopReloading) {
  if (_bannerView) {
    _bannerView->Destroy();
    _bannerView.reset();
  }
  if (stopReloading) ResetReloadRequests();
}

void BannerAdUnit::ResetReloadRequests() { AdRetry::Reset(Wrapper(), _adRequestsSent, _adReloadRoutine); }

AdSize BannerAdUnit::Size() const {
  switch (_bannerType) {
    case BannerType::Normal:
      return AdSize::Standard();
    case BannerType::Adaptive:
      return AdNetworkSdk::Installed().AnchoredAdaptiveBannerSize(AdSize::kFullWidth);
    case BannerType::Rectangle:
      return AdSize::MediumRectangle();
  }
  // Reached by a value outside the three enumerators, such as 3 cast to BannerType, which gets the
  // standard size.
  return AdSize::Standard();
}

}  // namespace stunt
