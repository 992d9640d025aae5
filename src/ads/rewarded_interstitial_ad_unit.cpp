#include "ads/rewarded_interstitial_ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/full_screen_show.h"
#include "analytics/solar_engine_manager.h"
#include "platform/engine/log.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {
namespace {

// Paid impressions go to attribution like those of every other full-screen
// format: the revenue is real and nothing else reports it.
const FullScreenShow::Format kRewardedInterstitial{
    &AdManager::RewardedInterstitialAdEvents,
    &AdManager::RewardedInterstitialAdActive,
    false,
    &SolarEngineManager::trackAdmobAdRewardedInterImpression,
    "Rewarded Interstitial ad opened.",
    "Rewarded Interstitial ad closed.",
    "Rewarded Interstitial ad Failed to Show. ",
    "Rewarded Interstitial ad recorded an impression.",
    "Rewarded Interstitial ad paid an impression; reported to attribution.",
};

}  // namespace

bool RewardedInterstitialAdUnit::IsAdAvailable() const {
  return _rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd();
}

void RewardedInterstitialAdUnit::LoadRewardedInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess,
                                                            Action onLoadFail) {
  LoadRewardedInterstitialAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                             nullptr);
}

void RewardedInterstitialAdUnit::LoadRewardedInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess,
                                                            Action onLoadFail, Action thenOnSuccess) {
  DestroyRewardedInterstitialAd(false);
  const std::string id = RequestId();
  _onAdRequested = onAdRequested;
  AdManager* manager = Manager();
  if (!manager) return;
  Action requested = Combine(std::move(onAdRequested), [] {
    if (AdManager* m = AdManager::Main) m->RewardedInterstitialAdEvents().OnAdRequested().Invoke();
  });
  const AdRequest request = manager->GenerateAdRequest(false, std::move(requested));
  AdNetworkSdk::Installed().LoadFullScreenAd(
      AdFormat::RewardedInterstitial, id, request,
      [this, wrapper = Wrapper(), reload, stops = StopCount(), onLoadSuccess = std::move(onLoadSuccess),
       onLoadFail = std::move(onLoadFail), thenOnSuccess = std::move(thenOnSuccess)](
          std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error) {
        if (wrapper) OnLoaded(ad, error, reload, stops, onLoadSuccess, onLoadFail, thenOnSuccess);
      });
}

void RewardedInterstitialAdUnit::OnLoaded(const std::shared_ptr<FullScreenAd>& ad, const std::optional<AdError>& error,
                                          bool reload, unsigned stops, Action onLoadSuccess, Action onLoadFail,
                                          Action thenOnSuccess) {
  if (ad && !error) {
    Log::Info("Rewarded Interstitial Ad Loaded : " + ad->ResponseInfoText());
    _rewardedInterstitialAd = ad;
    // The pending retry stops too: left running, it would throw this fresh ad
    // away for another request when it came due.
    ResetReloadRequests();
    _onLoadSuccess = onLoadSuccess;
    Deliver(Combine(std::move(onLoadSuccess), std::move(thenOnSuccess)), &AdEvents::OnAdLoadSuccess);
    return;
  }
  Log::Warning("Error Loading Rewarded Interstitial Ad : " + (error ? error->Text() : std::string()));
  _reloadOnLoadFail = reload;
  if (_reloadOnLoadFail && stops == StopCount()) {
    NextFrame([this] {
      AdRetry::Start(_adRequestsSent, _adReloadRoutine, WhileAttached([this] { Reload(); }),
                     WhileAttached([this] { ResetReloadRequests(); }));
    });
  } else {
    ResetReloadRequests();
  }
  _onLoadFail = onLoadFail;
  Deliver(std::move(onLoadFail), &AdEvents::OnAdLoadFail);
}

void RewardedInterstitialAdUnit::ShowRewardedInterstitialAd(bool reload, Action onAdOpen, Action onAdClose,
                                                            Action onViewSuccess, Action onViewFail,
                                                            Action onRewardGranted) {
  _reloadAfterCompletion = reload;
  if (!IsAdAvailable()) {
    Log::Warning("Rewarded Interstitial Ad Not Ready");
    return;
  }
  const FullScreenShow::Callbacks callbacks{std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                                            std::move(onViewFail), nullptr};
  _rewardedInterstitialAd->SetHandlers(FullScreenShow::Handlers(kRewardedInterstitial, _rewardedInterstitialAd.get(),
                                                                callbacks,
                                                                WhileAttached([this] { CheckAndPerformReload(); })));
  Log::Info("Showing Rewarded Interstitial Ad");
  if (AdManager* manager = Manager()) manager->RewardedInterstitialAdActive = true;
  _rewardedInterstitialAd->Show(FullScreenShow::RewardHandler(kRewardedInterstitial, std::move(onRewardGranted)));
}

void RewardedInterstitialAdUnit::DestroyRewardedInterstitialAd(bool stopReloading) {
  if (_rewardedInterstitialAd) {
    _rewardedInterstitialAd->Destroy();
    _rewardedInterstitialAd.reset();
  }
  if (!stopReloading) return;
  CountStop();
  ResetReloadRequests();
}

void RewardedInterstitialAdUnit::ResetReloadRequests() { AdRetry::Reset(Wrapper(), _adRequestsSent, _adReloadRoutine); }

void RewardedInterstitialAdUnit::Reload() {
  LoadRewardedInterstitialAd(_reloadOnLoadFail, _onAdRequested, _onLoadSuccess, _onLoadFail);
}

void RewardedInterstitialAdUnit::CheckAndPerformReload() {
  if (_reloadAfterCompletion) NextFrame([this] { Reload(); });
}

}  // namespace stunt
