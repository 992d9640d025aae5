#include "ads/rewardedd_ad.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/ad_unit_list.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

std::string IndexLine(const char* text, int index, const RewardedAdUnit& unit) {
  return text + std::to_string(index) + " with ID : " + unit.AdUnitID();
}

}  // namespace

const ClassBindings* RewardeddAd::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("RewardeddAd")
                                            .Op("LoadRewardedAdAuto", &RewardeddAd::LoadRewardedAdAuto)
                                            .Op("LoadRewardedAdAtIndex", &RewardeddAd::LoadRewardedAdAtIndex)
                                            .Field("TEST_AD_ID", &RewardeddAd::TEST_AD_ID)
                                            .Field("_adIDIndex", &RewardeddAd::_adIDIndex)
                                            .Field("_lastAdIndex", &RewardeddAd::_lastAdIndex)
                                            .Field("_adRequestsSent", &RewardeddAd::_adRequestsSent);
  return &bindings;
}

void RewardeddAd::LoadRewardedAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  if (adIndex >= 0) {
    RewardedAdUnit* unit = Unit(adIndex);
    if (!unit) return;
    Log::Info(IndexLine("Admob - Loading Rewarded Ad at Index : ", adIndex, *unit));
    KeepLastIndex(adIndex);
    if (unit->IsAdAvailable()) {
      Log::Info(IndexLine("Admob - Rewarded Ad already loaded at Index : ", adIndex, *unit));
      return;
    }
    unit->LoadRewardedAd(true, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    return;
  }
  RewardedAdUnit* current = Unit(_adIDIndex);
  if (!current) return;
  Log::Info(IndexLine("Admob - Loading Rewarded Ad at Index : ", _adIDIndex, *current));
  if (current->IsAdAvailable()) {
    Log::Info(IndexLine("Admob - Rewarded Ad already loaded at Index : ", _adIDIndex, *current));
    KeepLastIndex(_adIDIndex);
    return;
  }
  _onAdRequested = onAdRequested;
  _onLoadSuccess = onLoadSuccess;
  _onLoadFail = onLoadFail;
  const int chosen = AdIDIndex();
  if (chosen < 0) return;
  Action resetOnSuccess = AdUnitList::WhileAlive(this, [](RewardeddAd& w) { w.ResetReloadRequests(); });
  Action retryOnFail = AdUnitList::WhileAlive(this, [stops = stops_](RewardeddAd& w) {
    if (w.stops_ != stops) return;
    AdRetry::Start(w._adRequestsSent, w._adReloadRoutine,
                   AdUnitList::WhileAlive(&w, [](RewardeddAd& x) { x.Reload(); }),
                   AdUnitList::WhileAlive(&w, [](RewardeddAd& x) { x.ResetReloadRequests(); }));
  });
  _rewardedAdUnits[static_cast<size_t>(chosen)].LoadRewardedAd(
      false, std::move(onAdRequested), Combine(std::move(onLoadSuccess), std::move(resetOnSuccess)),
      Combine(std::move(onLoadFail), std::move(retryOnFail)));
}

void RewardeddAd::LoadRewardedAdAuto() { LoadRewardedAd(-1); }

void RewardeddAd::LoadRewardedAdAtIndex(int adIndex) { LoadRewardedAd(adIndex); }

void RewardeddAd::ShowRewardedAd(int adIndex, bool reload, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                                 Action onViewFail, Action onRewardGranted) {
  if (adIndex >= 0) {
    RewardedAdUnit* unit = Unit(adIndex);
    if (!unit) return;
    Log::Info(IndexLine("Admob - Showing Rewarded ad at index : ", adIndex, *unit));
    unit->ShowRewardedAd(reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                         std::move(onViewFail), std::move(onRewardGranted));
    return;
  }
  RewardedAdUnit* unit = Unit(_lastAdIndex);
  if (!unit) return;
  Log::Info(IndexLine("Admob - Showing Rewarded ad at index : ", _lastAdIndex, *unit));
  if (reload) {
    onAdClose = Combine(std::move(onAdClose), AdUnitList::WhileAlive(this, [](RewardeddAd& w) { w.Reload(); }));
    onViewFail = Combine(std::move(onViewFail), AdUnitList::WhileAlive(this, [](RewardeddAd& w) { w.Reload(); }));
  }
  unit->ShowRewardedAd(false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                       std::move(onViewFail), std::move(onRewardGranted));
}

void RewardeddAd::InstantRewarded(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                  Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail,
                                  Action onRewardGranted) {
  RewardedAdUnit* unit = Unit(adIndex);
  if (!unit) return;
  if (unit->IsAdAvailable()) {
    Log::Info(IndexLine("Admob - Rewarded Ad already loaded at Index : ", adIndex, *unit));
    ShowInstant(adIndex, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail),
                std::move(onRewardGranted));
    return;
  }
  Log::Info(IndexLine("Admob - Loading Instant Rewarded Ad at Index : ", adIndex, *unit));
  Action show = AdUnitList::WhileAlive(
      this, [adIndex, onAdOpen, onAdClose, onViewSuccess, onViewFail, onRewardGranted](RewardeddAd& w) {
        w.ShowInstant(adIndex, onAdOpen, onAdClose, onViewSuccess, onViewFail, onRewardGranted);
      });
  unit->LoadRewardedAd(false, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                       std::move(show));
}

bool RewardeddAd::IsAdAvailable(int adIndex) {
  const RewardedAdUnit* unit = Unit(adIndex < 0 ? _lastAdIndex : adIndex);
  return unit && unit->IsAdAvailable();
}

void RewardeddAd::DestroyRewardedAd(int adIndex, bool stopReloading) {
  if (stopReloading) {
    ++stops_;
    ResetReloadRequests();
  }
  AdUnitList::AttachAll(*this, _rewardedAdUnits, TEST_AD_ID, &AdManager::RewardedAdEvents);
  AdUnitList::ForOneOrAll(*this, _rewardedAdUnits, adIndex,
                          [stopReloading](RewardedAdUnit& unit) { unit.DestroyRewardedAd(stopReloading); });
}

int RewardeddAd::AdIDIndex() {
  const int chosen = AdUnitList::Select(*this, _rewardedAdUnits, _adIDIndex, true);
  if (chosen >= 0) _lastAdIndex = chosen;
  return chosen;
}

void RewardeddAd::Reload() { LoadRewardedAd(-1, _onAdRequested, _onLoadSuccess, _onLoadFail); }

void RewardeddAd::ResetReloadRequests() { AdRetry::Reset(Ref<Component>(this), _adRequestsSent, _adReloadRoutine); }

RewardedAdUnit* RewardeddAd::Unit(int adIndex) {
  AdUnitList::AttachAll(*this, _rewardedAdUnits, TEST_AD_ID, &AdManager::RewardedAdEvents);
  return AdUnitList::At(*this, _rewardedAdUnits, adIndex);
}

void RewardeddAd::ShowInstant(int adIndex, Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail,
                              Action onRewardGranted) {
  RewardedAdUnit* unit = Unit(adIndex);
  if (!unit) return;
  Log::Info(IndexLine("Admob - Showing Instant Rewarded ad at index : ", adIndex, *unit));
  unit->ShowRewardedAd(false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                       std::move(onViewFail), std::move(onRewardGranted));
}

void RewardeddAd::KeepLastIndex(int adIndex) {
  if (!_rewardedAdUnits[static_cast<size_t>(adIndex)].ExcludeFromAutoplay()) _lastAdIndex = adIndex;
}

}  // namespace stunt
