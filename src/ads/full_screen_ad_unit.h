#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/ad_unit.h"
#include "ads/full_screen_show.h"
#include "platform/engine/action.h"
#include "platform/engine/log.h"
#include "platform/sdk/ad_network_sdk.h"
#include "platform/sdk/ad_network_types.h"
#include "platform/sdk/full_screen_ad.h"

namespace stunt {

// The format's side of a full-screen unit, specialised once per unit kind in
// its source: `kAd`, the unit's member holding its ad, and for a kind that
// loads and shows through FullScreenAdUnit also
//   kSdkFormat, kShow (a FullScreenShow::Format), kLoaded, kLoadedWithResponseInfo,
//   kLoadError, kNotReady, kShowing,
//   kRetryFlagFromFailure  the retry flag is written by a failed load (else by the load's start)
//   kRewarded              the show hands the SDK a reward handler
template <class Unit>
struct FullScreenUnitFormat;

// What the full-screen unit kinds share, on the unit's own fields (`Unit`
// befriends this base and its format): the held ad, the back-off retry of a
// failed load, the reload after a close or a show failure, and for the
// interstitial, rewarded and rewarded-interstitial kinds the whole load and
// show. `Unit::Reload()` (when a kind declares one) replaces the standard reload.
template <class Unit>
class FullScreenAdUnit : public AdUnit {
 public:
  using AdUnit::AdUnit;

 protected:
  using Format = FullScreenUnitFormat<Unit>;

  bool IsAdReady() const {
    const std::shared_ptr<FullScreenAd>& ad = Self().*Format::kAd;
    return ad && ad->CanShowAd();
  }

  // Loads a fresh ad (the held one is destroyed first); `thenOnSuccess`
  // belongs to this load only.
  void LoadAd(bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail, Action thenOnSuccess) {
    RetireShownAd();
    DestroyAd(false);
    if constexpr (!Format::kRetryFlagFromFailure) Self()._reloadOnLoadFail = reload;
    const std::string id = RequestId();
    Self()._onAdRequested = onAdRequested;
    AdManager* manager = Manager();
    if (!manager) return;
    Action requested = Combine(std::move(onAdRequested), [] {
      if (AdManager* m = AdManager::Main) (m->*Format::kShow.records)().OnAdRequested().Invoke();
    });
    const AdRequest request = manager->GenerateAdRequest(false, std::move(requested));
    AdNetworkSdk::Installed().LoadFullScreenAd(
        Format::kSdkFormat, id, request,
        [this, wrapper = Wrapper(), reload, stops = StopCount(), onLoadSuccess = std::move(onLoadSuccess),
         onLoadFail = std::move(onLoadFail), thenOnSuccess = std::move(thenOnSuccess)](
            std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error) {
          if (wrapper) OnLoaded(ad, error, reload, stops, onLoadSuccess, onLoadFail, thenOnSuccess);
        });
  }

  // Shows the held ad; with `reload` the unit loads again after the close or the show failure.
  void ShowAd(bool reload, FullScreenShow::Callbacks callbacks) {
    Self()._reloadAfterCompletion = reload;
    if (!IsAdReady()) {
      Log::Warning(Format::kNotReady);
      return;
    }
    Action onRewardGranted = std::move(callbacks.onRewardGranted);
    callbacks.onRewardGranted = nullptr;
    const std::shared_ptr<FullScreenAd> ad = Self().*Format::kAd;
    shownAd_ = ad.get();
    ad->SetHandlers(FullScreenShow::Handlers(Format::kShow, ad.get(), callbacks,
                                             WhileAttached([this] { CheckAndPerformReload(); })));
    Log::Info(Format::kShowing);
    if (AdManager* manager = Manager()) manager->*Format::kShow.activeFlag = true;
    if constexpr (Format::kRewarded) {
      ad->Show(FullScreenShow::RewardHandler(Format::kShow, std::move(onRewardGranted)));
    } else {
      ad->Show();
    }
  }

  void DestroyAd(bool stopReloading) {
    std::shared_ptr<FullScreenAd>& ad = Self().*Format::kAd;
    if (ad) {
      ad->Destroy();
      ad.reset();
    }
    if (!stopReloading) return;
    CountStop();
    ResetRetries();
  }

  void ResetRetries() { AdRetry::Reset(Wrapper(), Self()._adRequestsSent, Self()._adReloadRoutine); }

  // After a failed load: the back-off retry when the unit retries and no
  // stop came while the load was on the way, else the counter reset.
  void RetryOrReset(unsigned stops) {
    if (!Self()._reloadOnLoadFail || stops != StopCount()) {
      ResetRetries();
      return;
    }
    NextFrame([this] {
      AdRetry::Start(Self()._adRequestsSent, Self()._adReloadRoutine, WhileAttached([this] { Self().Reload(); }),
                     WhileAttached([this] { ResetRetries(); }));
    });
  }

  void CheckAndPerformReload() {
    if (Self()._reloadAfterCompletion) NextFrame([this] { Self().Reload(); });
  }

  // The standard reload: the last load's retry flag and kept callbacks.
  void Reload() {
    LoadAd(Self()._reloadOnLoadFail, Self()._onAdRequested, Self()._onLoadSuccess, Self()._onLoadFail, nullptr);
  }

 private:
  // The reload after a show must not destroy the ad just shown: the network
  // may still report that show's reward (or its close) after the close. The
  // spent ad is kept, with its handlers, until the next spent ad takes its
  // place or the unit goes away.
  void RetireShownAd() {
    std::shared_ptr<FullScreenAd>& ad = Self().*Format::kAd;
    if (!ad || ad.get() != shownAd_) return;
    if (spentAd_) spentAd_->Destroy();
    spentAd_ = std::move(ad);
    ad.reset();
    shownAd_ = nullptr;
  }

  Unit& Self() { return static_cast<Unit&>(*this); }
  const Unit& Self() const { return static_cast<const Unit&>(*this); }

  void OnLoaded(const std::shared_ptr<FullScreenAd>& ad, const std::optional<AdError>& error, bool reload,
                unsigned stops, Action onLoadSuccess, Action onLoadFail, Action thenOnSuccess) {
    if (ad && !error) {
      Log::Info(Format::kLoadedWithResponseInfo ? Format::kLoaded + ad->ResponseInfoText()
                                                : std::string(Format::kLoaded));
      Self().*Format::kAd = ad;
      // The pending retry stops too: left running, it would throw this fresh
      // ad away for another request when it came due.
      ResetRetries();
      Self()._onLoadSuccess = onLoadSuccess;
      Deliver(Combine(std::move(onLoadSuccess), std::move(thenOnSuccess)), &AdEvents::OnAdLoadSuccess);
      return;
    }
    Log::Warning(Format::kLoadError + (error ? error->Text() : std::string()));
    if constexpr (Format::kRetryFlagFromFailure) Self()._reloadOnLoadFail = reload;
    RetryOrReset(stops);
    Self()._onLoadFail = onLoadFail;
    Deliver(std::move(onLoadFail), &AdEvents::OnAdLoadFail);
  }

  const FullScreenAd* shownAd_ = nullptr;
  std::shared_ptr<FullScreenAd> spentAd_;
};

}  // namespace stunt
