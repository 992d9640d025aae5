#include "ads/interstitiall_ad.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/ad_unit_list.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

std::string IndexLine(const char* text, int index, const InterstitialAdUnit& unit) {
  return text + std::to_string(index) + " with ID : " + unit.AdUnitID();
}

}  // namespace

const ClassBindings* InterstitiallAd::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("InterstitiallAd")
          .Op("LoadInterstitialAdAuto", &InterstitiallAd::LoadInterstitialAdAuto)
          .Op("LoadInterstitialAdAtIndex", &InterstitiallAd::LoadInterstitialAdAtIndex)
          .Op("LoadInterstititalAdOneTime",
              static_cast<void (InterstitiallAd::*)(int)>(&InterstitiallAd::LoadInterstititalAdOneTime))
          .Field("TEST_AD_ID", &InterstitiallAd::TEST_AD_ID)
          .Field("_adIDIndex", &InterstitiallAd::_adIDIndex)
          .Field("_lastAdIndex", &InterstitiallAd::_lastAdIndex)
          .Field("_adRequestsSent", &InterstitiallAd::_adRequestsSent);
  return &bindings;
}

void InterstitiallAd::LoadInterstititalAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  if (adIndex >= 0) {
    InterstitialAdUnit* unit = Unit(adIndex);
    if (!unit) return;
    Log::Info(IndexLine("Admob - Loading Interstitial Ad at Index : ", adIndex, *unit));
    KeepLastIndex(adIndex);
    if (unit->IsAdAvailable()) {
      Log::Info(IndexLine("Admob - Interstitial Ad already loaded at Index : ", adIndex, *unit));
      return;
    }
    unit->LoadInterstitialAd(true, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    return;
  }
  InterstitialAdUnit* current = Unit(_adIDIndex);
  if (!current) return;
  Log::Info(IndexLine("Admob - Loading Interstitial Ad at Index : ", _adIDIndex, *current));
  if (current->IsAdAvailable()) {
    Log::Info(IndexLine("Admob - Interstitial Ad already loaded at Index : ", _adIDIndex, *current));
    KeepLastIndex(_adIDIndex);
    return;
  }
  _onAdRequested = onAdRequested;
  _onLoadSuccess = onLoadSuccess;
  _onLoadFail = onLoadFail;
  const int chosen = AdIDIndex();
  if (chosen < 0) return;
  Action resetOnSuccess = AdUnitList::WhileAlive(this, [](InterstitiallAd& w) { w.ResetReloadRequests(); });
  Action retryOnFail = AdUnitList::WhileAlive(this, [stops = stops_](InterstitiallAd& w) {
    if (w.stops_ != stops) return;
    AdRetry::Start(w._adRequestsSent, w._adReloadRoutine,
                   AdUnitList::WhileAlive(&w, [](InterstitiallAd& x) { x.Reload(); }),
                   AdUnitList::WhileAlive(&w, [](InterstitiallAd& x) { x.ResetReloadRequests(); }));
  });
  _interstitialAdUnits[static_cast<size_t>(chosen)].LoadInterstitialAd(
      false, std::move(onAdRequested), Combine(std::move(onLoadSuccess), std::move(resetOnSuccess)),
      Combine(std::move(onLoadFail), std::move(retryOnFail)));
}

void InterstitiallAd::LoadInterstititalAdOneTime(int adIndex, Action onAdRequested, Action onLoadSuccess,
                                                 Action onLoadFail) {
  InterstitialAdUnit* unit = Unit(adIndex);
  if (!unit) return;
  Log::Info(IndexLine("Admob - Loading Interstitial Ad One Time at Index : ", adIndex, *unit));
  KeepLastIndex(adIndex);
  if (unit->IsAdAvailable()) {
    Log::Info(IndexLine("Admob - Interstitial Ad already loaded at Index : ", adIndex, *unit));
    return;
  }
  unit->LoadInterstitialAd(false, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

void InterstitiallAd::LoadInterstititalAdOneTime(int adIndex) {
  LoadInterstititalAdOneTime(adIndex, nullptr, nullptr, nullptr);
}

void InterstitiallAd::LoadInterstitialAdAuto() { LoadInterstititalAd(-1); }

void InterstitiallAd::LoadInterstitialAdAtIndex(int adIndex) { LoadInterstititalAd(adIndex); }

void InterstitiallAd::ShowInterstitialAd(int adIndex, bool reload, Action onAdOpen, Action onAdClose,
                                         Action onViewSuccess, Action onViewFail) {
  if (adIndex >= 0) {
    InterstitialAdUnit* unit = Unit(adIndex);
    if (!unit) return;
    Log::Info(IndexLine("Admob - Showing Interstitial ad at index : ", adIndex, *unit));
    unit->ShowInterstitialAd(reload, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                             std::move(onViewFail));
    return;
  }
  InterstitialAdUnit* unit = Unit(_lastAdIndex);
  if (!unit) return;
  Log::Info(IndexLine("Admob - Showing Interstitial ad at index : ", _lastAdIndex, *unit));
  if (reload) {
    onAdClose = Combine(std::move(onAdClose), AdUnitList::WhileAlive(this, [](InterstitiallAd& w) { w.Reload(); }));
    onViewFail = Combine(std::move(onViewFail), AdUnitList::WhileAlive(this, [](InterstitiallAd& w) { w.Reload(); }));
  }
  unit->ShowInterstitialAd(false, false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                           std::move(onViewFail));
}

void InterstitiallAd::InstantInterstitial(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                          Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail) {
  InterstitialAdUnit* unit = Unit(adIndex);
  if (!unit) return;
  if (unit->IsAdAvailable()) {
    Log::Info(IndexLine("Admob - Interstitial Ad already loaded at Index : ", adIndex, *unit));
    ShowInstant(adIndex, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail));
    return;
  }
  Log::Info(IndexLine("Admob - Loading Instant Interstitial Ad at Index : ", adIndex, *unit));
  Action show =
      AdUnitList::WhileAlive(this, [adIndex, onAdOpen, onAdClose, onViewSuccess, onViewFail](InterstitiallAd& w) {
        w.ShowInstant(adIndex, onAdOpen, onAdClose, onViewSuccess, onViewFail);
      });
  unit->LoadInterstitialAd(false, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                           std::move(show));
}

bool InterstitiallAd::IsAdAvailable(int adIndex) {
  const InterstitialAdUnit* unit = Unit(adIndex < 0 ? _lastAdIndex : adIndex);
  return unit && unit->IsAdAvailable();
}

void InterstitiallAd::DestroyInterstitialAd(int adIndex, bool stopReloading) {
  if (stopReloading) {
    ++stops_;
    ResetReloadRequests();
  }
  AdUnitList::AttachAll(*this, _interstitialAdUnits, TEST_AD_ID, &AdManager::InterstitialAdEvents);
  AdUnitList::ForOneOrAll(*this, _interstitialAdUnits, adIndex,
                          [stopReloading](InterstitialAdUnit& unit) { unit.DestroyInterstitialAd(stopReloading); });
}

void InterstitiallAd::ResetInterstitialAdRetries(int adIndex) {
  InterstitialAdUnit* unit = Unit(adIndex);
  if (!unit) return;
  Log::Info("Admob - Interstitial Reloading Stopped At Index: " + std::to_string(adIndex));
  unit->_reloadOnLoadFail = false;
  unit->ResetReloadRequests();
}

int InterstitiallAd::AdIDIndex() {
  const int chosen = AdUnitList::Select(*this, _interstitialAdUnits, _adIDIndex, true);
  if (chosen >= 0) _lastAdIndex = chosen;
  return chosen;
}

void InterstitiallAd::Reload() { LoadInterstititalAd(-1, _onAdRequested, _onLoadSuccess, _onLoadFail); }

void InterstitiallAd::ResetReloadRequests() { AdRetry::Reset(Ref<Component>(this), _adRequestsSent, _adReloadRoutine); }

InterstitialAdUnit* InterstitiallAd::Unit(int adIndex) {
  AdUnitList::AttachAll(*this, _interstitialAdUnits, TEST_AD_ID, &AdManager::InterstitialAdEvents);
  return AdUnitList::At(*this, _interstitialAdUnits, adIndex);
}

void InterstitiallAd::ShowInstant(int adIndex, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                                  Action onViewFail) {
  InterstitialAdUnit* unit = Unit(adIndex);
  if (!unit) return;
  Log::Info(IndexLine("Admob - Showing Instant Interstitial ad at index : ", adIndex, *unit));
  unit->ShowInterstitialAd(false, false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                           std::move(onViewFail));
}

void InterstitiallAd::KeepLastIndex(int adIndex) {
  if (!_interstitialAdUnits[static_cast<size_t>(adIndex)].ExcludeFromAutoplay()) _lastAdIndex = adIndex;
}

}  // namespace stunt
