#include "ads/rewarded_ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/full_screen_show.h"
#include "analytics/solar_engine_manager.h"
#include "platform/engine/log.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {
namespace {

const FullScreenShow::Format kRewarded{
    &AdManager::RewardedAdEvents,
    &AdManager::RewardedAdActive,
    true,
    &SolarEngineManager::trackAdmobAdRewardedImpression,
    "Admob - Rewarded ad opened.",
    "Admob - Rewarded ad closed.",
    "Admob - Rewarded ad Failed to Show. ",
    "Admob - Rewarded ad recorded an impression.",
    nullptr,
};

}  // namespace

bool RewardedAdUnit::IsAdAvailable() const { return _rewardedAd && _rewardedAd->CanShowAd(); }

void RewardedAdUnit::LoadRewardedAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  LoadRewardedAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), nullptr);
}

void RewardedAdUnit::LoadRewardedAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                    Action thenOnSuccess) {
  DestroyRewardedAd(false);
  const std::string id = RequestId();
  _onAdRequested = onAdRequested;
  AdManager* manager = Manager();
  if (!manager) return;
  Action requested = Combine(std::move(onAdRequested), [] {
    if (AdManager* m = AdManager::Main) m->RewardedAdEvents().OnAdRequested().Invoke();
  });
  const AdRequest request = manager->GenerateAdRequest(false, std::move(requested));
  AdNetworkSdk::Installed().LoadFullScreenAd(
      AdFormat::Rewarded, id, request,
      [this, wrapper = Wrapper(), reload, stops = StopCount(), onLoadSuccess = std::move(onLoadSuccess),
       onLoadFail = std::move(onLoadFail), thenOnSuccess = std::move(thenOnSuccess)](
          std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error) {
        if (wrapper) OnLoaded(ad, error, reload, stops, onLoadSuccess, onLoadFail, thenOnSuccess);
      });
}

void RewardedAdUnit::OnLoaded(const std::shared_ptr<FullScreenAd>& ad, const std::optional<AdError>& error, bool reload,
                              unsigned stops, Action onLoadSuccess, Action onLoadFail, Action thenOnSuccess) {
  if (ad && !error) {
    Log::Info("Admob - Rewarded Ad Loaded : " + ad->ResponseInfoText());
    _rewardedAd = ad;
    ResetReloadRequests();
    _onLoadSuccess = onLoadSuccess;
    Deliver(Combine(std::move(onLoadSuccess), std::move(thenOnSuccess)), &AdEvents::OnAdLoadSuccess);
    return;
  }
  Log::Warning("Admob - Error Loading Rewarded Ad : " + (error ? error->Text() : std::string()));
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

void RewardedAdUnit::ShowRewardedAd(bool reload, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                                    Action onViewFail, Action onRewardGranted) {
  _reloadAfterCompletion = reload;
  if (!IsAdAvailable()) {
    Log::Warning("Admob - Rewarded Ad Not Ready");
    return;
  }
  const FullScreenShow::Callbacks callbacks{std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                                            std::move(onViewFail), nullptr};
  _rewardedAd->SetHandlers(FullScreenShow::Handlers(kRewarded, _rewardedAd.get(), callbacks,
                                                    WhileAttached([this] { CheckAndPerformReload(); })));
  Log::Info("Admob - Showing Rewarded Ad");
  if (AdManager* manager = Manager()) manager->RewardedAdActive = true;
  _rewardedAd->Show(FullScreenShow::RewardHandler(kRewarded, std::move(onRewardGranted)));
}

void RewardedAdUnit::DestroyRewardedAd(bool stopReloading) {
  if (_rewardedAd) {
    _rewardedAd->Destroy();
    _rewardedAd.reset();
  }
  if (!stopReloading) return;
  CountStop();
  ResetReloadRequests();
}

void RewardedAdUnit::ResetReloadRequests() { AdRetry::Reset(Wrapper(), _adRequestsSent, _adReloadRoutine); }

void RewardedAdUnit::Reload() { LoadRewardedAd(_reloadOnLoadFail, _onAdRequested, _onLoadSuccess, _onLoadFail); }

void RewardedAdUnit::CheckAndPerformReload() {
  if (_reloadAfterCompletion) NextFrame([this] { Reload(); });
}

}  // namespace stunt
