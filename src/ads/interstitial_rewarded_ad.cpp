#include "ads/interstitial_rewarded_ad.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/ad_unit_list.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

std::string IndexLine(const char* text, int index, const RewardedInterstitialAdUnit& unit) {
  return text + std::to_string(index) + " with ID : " + unit.AdUnitID();
}

}  // namespace

const ClassBindings* InterstitialRewardedAd::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("InterstitialRewardedAd")
          .Op("LoadRewardedInterstitialAdAuto", &InterstitialRewardedAd::LoadRewardedInterstitialAdAuto)
          .Op("LoadRewardedInterstitialAdAtIndex", &InterstitialRewardedAd::LoadRewardedInterstitialAdAtIndex)
          .Field("TEST_AD_ID", &InterstitialRewardedAd::TEST_AD_ID)
          .Field("_adIDIndex", &InterstitialRewardedAd::_adIDIndex)
          .Field("_lastAdIndex", &InterstitialRewardedAd::_lastAdIndex)
          .Field("_adRequestsSent", &InterstitialRewardedAd::_adRequestsSent);
  return &bindings;
}

void InterstitialRewardedAd::LoadRewardedInterstitialAd(int adIndex, Action onAdRequested, Action onLoadSuccess,
                                                        Action onLoadFail) {
  if (adIndex >= 0) {
    RewardedInterstitialAdUnit* unit = Unit(adIndex);
    if (!unit) return;
    Log::Info(IndexLine("Loading Rewarded Interstitial Ad at Index : ", adIndex, *unit));
    _lastAdIndex = adIndex;
    if (unit->IsAdAvailable()) {
      Log::Info(IndexLine("Rewarded Interstitial Ad already loaded at Index : ", adIndex, *unit));
      return;
    }
    unit->LoadRewardedInterstitialAd(true, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
    return;
  }
  RewardedInterstitialAdUnit* current = Unit(_adIDIndex);
  if (!current) return;
  Log::Info(IndexLine("Loading Rewarded Interstitial Ad at Index : ", _adIDIndex, *current));
  if (current->IsAdAvailable()) {
    Log::Info(IndexLine("Rewarded Interstitial Ad already loaded at Index : ", _adIDIndex, *current));
    _lastAdIndex = _adIDIndex;
    return;
  }
  _onAdRequested = onAdRequested;
  _onLoadSuccess = onLoadSuccess;
  _onLoadFail = onLoadFail;
  const int chosen = AdIDIndex();
  if (chosen < 0) return;
  Action resetOnSuccess = AdUnitList::WhileAlive(this, [](InterstitialRewardedAd& w) { w.ResetReloadRequests(); });
  Action retryOnFail = AdUnitList::WhileAlive(this, [stops = stops_](InterstitialRewardedAd& w) {
    if (w.stops_ != stops) return;
    AdRetry::Start(w._adRequestsSent, w._adReloadRoutine,
                   AdUnitList::WhileAlive(&w, [](InterstitialRewardedAd& x) { x.Reload(); }),
                   AdUnitList::WhileAlive(&w, [](InterstitialRewardedAd& x) { x.ResetReloadRequests(); }));
  });
  _rewardedInterstitialAdUnits[static_cast<size_t>(chosen)].LoadRewardedInterstitialAd(
      false, std::move(onAdRequested), Combine(std::move(onLoadSuccess), std::move(resetOnSuccess)),
      Combine(std::move(onLoadFail), std::move(retryOnFail)));
}

void InterstitialRewardedAd::LoadRewardedInterstitialAdAuto() { LoadRewardedInterstitialAd(-1); }

void InterstitialRewardedAd::LoadRewardedInterstitialAdAtIndex(int adIndex) { LoadRewardedInterstitialAd(adIndex); }

void InterstitialRewardedAd::ShowRewardedInterstitialAd(int adIndex, bool reload, Action onAdOpen, Action onAdClose,
                                                        Action onViewSuccess, Action onViewFail,
                                                        Action onRewardGranted) {
  if (adIndex >= 0) {
    RewardedInterstitialAdUnit* unit = Unit(adIndex);
    if (!unit) return;
    Log::Info(IndexLine("Showing Rewarded Interstitial ad at index : ", adIndex, *unit));
    unit->ShowRewardedInterstitialAd(reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                                     std::move(onViewFail), std::move(onRewardGranted));
    return;
  }
  RewardedInterstitialAdUnit* unit = Unit(_lastAdIndex);
  if (!unit) return;
  Log::Info(IndexLine("Showing Rewarded Interstitial ad at index : ", _lastAdIndex, *unit));
  if (reload) {
    onAdClose =
        Combine(std::move(onAdClose), AdUnitList::WhileAlive(this, [](InterstitialRewardedAd& w) { w.Reload(); }));
    onViewFail =
        Combine(std::move(onViewFail), AdUnitList::WhileAlive(this, [](InterstitialRewardedAd& w) { w.Reload(); }));
  }
  unit->ShowRewardedInterstitialAd(false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                                   std::move(onViewFail), std::move(onRewardGranted));
}

void InterstitialRewardedAd::InstantRewardedInterstitial(int adIndex, Action onAdRequested, Action onLoadSuccess,
                                                         Action onLoadFail, Action onAdOpen, Action onAdClose,
                                                         Action onViewSuccess, Action onViewFail,
                                                         Action onRewardGranted) {
  RewardedInterstitialAdUnit* unit = Unit(adIndex);
  if (!unit) return;
  if (unit->IsAdAvailable()) {
    Log::Info(IndexLine("Rewarded Interstitial Ad already loaded at Index : ", adIndex, *unit));
    ShowInstant(adIndex, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail),
                std::move(onRewardGranted));
    return;
  }
  Log::Info(IndexLine("Loading Instant Rewarded Interstitial Ad at Index : ", adIndex, *unit));
  Action show = AdUnitList::WhileAlive(
      this, [adIndex, onAdOpen, onAdClose, onViewSuccess, onViewFail, onRewardGranted](InterstitialRewardedAd& w) {
        w.ShowInstant(adIndex, onAdOpen, onAdClose, onViewSuccess, onViewFail, onRewardGranted);
      });
  unit->LoadRewardedInterstitialAd(false, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                                   std::move(show));
}

bool InterstitialRewardedAd::IsAdAvailable(int adIndex) {
  const RewardedInterstitialAdUnit* unit = Unit(adIndex < 0 ? _lastAdIndex : adIndex);
  return unit && unit->IsAdAvailable();
}

void InterstitialRewardedAd::DestroyRewardedInterstitialAd(int adIndex, bool stopReloading) {
  if (stopReloading) {
    ++stops_;
    ResetReloadRequests();
  }
  AdUnitList::AttachAll(*this, _rewardedInterstitialAdUnits, TEST_AD_ID, &AdManager::RewardedInterstitialAdEvents);
  AdUnitList::ForOneOrAll(
      *this, _rewardedInterstitialAdUnits, adIndex,
      [stopReloading](RewardedInterstitialAdUnit& unit) { unit.DestroyRewardedInterstitialAd(stopReloading); });
}

int InterstitialRewardedAd::AdIDIndex() {
  const int chosen = AdUnitList::Select(*this, _rewardedInterstitialAdUnits, _adIDIndex, true);
  if (chosen >= 0) _lastAdIndex = chosen;
  return chosen;
}

void InterstitialRewardedAd::Reload() { LoadRewardedInterstitialAd(-1, _onAdRequested, _onLoadSuccess, _onLoadFail); }

void InterstitialRewardedAd::ResetReloadRequests() {
  AdRetry::Reset(Ref<Component>(this), _adRequestsSent, _adReloadRoutine);
}

RewardedInterstitialAdUnit* InterstitialRewardedAd::Unit(int adIndex) {
  AdUnitList::AttachAll(*this, _rewardedInterstitialAdUnits, TEST_AD_ID, &AdManager::RewardedInterstitialAdEvents);
  return AdUnitList::At(*this, _rewardedInterstitialAdUnits, adIndex);
}

void InterstitialRewardedAd::ShowInstant(int adIndex, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                                         Action onViewFail, Action onRewardGranted) {
  RewardedInterstitialAdUnit* unit = Unit(adIndex);
  if (!unit) return;
  Log::Info(IndexLine("Showing Instant Rewarded Interstitial ad at index : ", adIndex, *unit));
  unit->ShowRewardedInterstitialAd(false, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                                   std::move(onViewFail), std::move(onRewardGranted));
}

}  // namespace stunt
