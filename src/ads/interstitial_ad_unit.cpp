#include "ads/interstitial_ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/full_screen_show.h"
#include "analytics/solar_engine_manager.h"
#include "platform/engine/log.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {
namespace {

const FullScreenShow::Format kInterstitial{
    &AdManager::InterstitialAdEvents,
    &AdManager::InterstitialAdActive,
    true,
    &SolarEngineManager::trackAdmobAdInterstitialImpression,
    "Admob - Interstitial ad opened.",
    "Admob - Interstitial ad closed.",
    "Admob - Interstitial ad Failed to Show. ",
    "Admob - Interstitial ad recorded an impression.",
    nullptr,
};

}  // namespace

bool InterstitialAdUnit::IsAdAvailable() const { return _interstitialAd && _interstitialAd->CanShowAd(); }

void InterstitialAdUnit::LoadInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess,
                                            Action onLoadFail) {
  LoadInterstitialAd(reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail), nullptr);
}

void InterstitialAdUnit::LoadInterstitialAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                            Action thenOnSuccess) {
  DestroyInterstitialAd(false);
  _reloadOnLoadFail = reload;
  const std::string id = RequestId();
  _onAdRequested = onAdRequested;
  AdManager* manager = Manager();
  if (!manager) return;
  Action requested = Combine(std::move(onAdRequested), [] {
    if (AdManager* m = AdManager::Main) m->InterstitialAdEvents().OnAdRequested().Invoke();
  });
  const AdRequest request = manager->GenerateAdRequest(false, std::move(requested));
  AdNetworkSdk::Installed().LoadFullScreenAd(
      AdFormat::Interstitial, id, request,
      [this, wrapper = Wrapper(), stops = StopCount(), onLoadSuccess = std::move(onLoadSuccess),
       onLoadFail = std::move(onLoadFail), thenOnSuccess = std::move(thenOnSuccess)](
          std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error) {
        if (wrapper) OnLoaded(ad, error, stops, onLoadSuccess, onLoadFail, thenOnSuccess);
      });
}

void InterstitialAdUnit::OnLoaded(const std::shared_ptr<FullScreenAd>& ad, const std::optional<AdError>& error,
                                  unsigned stops, Action onLoadSuccess, Action onLoadFail, Action thenOnSuccess) {
  if (ad && !error) {
    Log::Info("Admob - Interstitial ad Loaded.");
    _interstitialAd = ad;
    ResetReloadRequests();
    _onLoadSuccess = onLoadSuccess;
    Deliver(Combine(std::move(onLoadSuccess), std::move(thenOnSuccess)), &AdEvents::OnAdLoadSuccess);
    return;
  }
  Log::Warning("Admob - Error Loading Interstitial Ad : " + (error ? error->Text() : std::string()));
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

void InterstitialAdUnit::ShowInterstitialAd(bool reload, bool forceReload, Action onAdOpen, Action onAdClose,
                                            Action onViewSuccess, Action onViewFail) {
  if (forceReload) _reloadOnLoadFail = true;
  _reloadAfterCompletion = reload;
  if (!IsAdAvailable()) {
    Log::Warning("Admob - Interstitial Ad Not Ready");
    return;
  }
  const FullScreenShow::Callbacks callbacks{std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                                            std::move(onViewFail), nullptr};
  _interstitialAd->SetHandlers(FullScreenShow::Handlers(kInterstitial, _interstitialAd.get(), callbacks,
                                                        WhileAttached([this] { CheckAndPerformReload(); })));
  Log::Info("Admob - Showing Interstitial Ad");
  if (AdManager* manager = Manager()) manager->InterstitialAdActive = true;
  _interstitialAd->Show();
}

void InterstitialAdUnit::DestroyInterstitialAd(bool stopReloading) {
  if (_interstitialAd) {
    _interstitialAd->Destroy();
    _interstitialAd.reset();
  }
  if (!stopReloading) return;
  CountStop();
  ResetReloadRequests();
}

void InterstitialAdUnit::ResetReloadRequests() { AdRetry::Reset(Wrapper(), _adRequestsSent, _adReloadRoutine); }

void InterstitialAdUnit::Reload() {
  LoadInterstitialAd(_reloadOnLoadFail, _onAdRequested, _onLoadSuccess, _onLoadFail);
}

void InterstitialAdUnit::CheckAndPerformReload() {
  if (_reloadAfterCompletion) NextFrame([this] { Reload(); });
}

}  // namespace stunt
