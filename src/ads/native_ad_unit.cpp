/*
 * Holds one native overlay ad from request to destruction. LoadNativeAd drops the held ad and asks
 * the SDK for another; the answer enters OnLoaded, which stores the ad or arranges a retry that
 * calls LoadNativeAd again. Showing and toggling work only on a stored ad. The stop count ties a
 * destroy to a request still on its way: it is read when the request is made and compared when the
 * request fails.
 */
#include "ads/native_ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "platform/engine/log.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {

void NativeAdUnit::LoadNativeAd(bool reload, const NativeAdOptions& options, Action onAdRequested, Action onLoadSuccess,
                                Action onLoadFail) {
  // The old ad goes first, so it is lost even if the new load fails. False matters because true
  // would reset the retry state on each attempt of a retrying load.
  DestroyNativeAd(false);
  const std::string id = RequestId();
  AdManager* manager = Manager();
  if (!manager) return;
  const AdRequest request = manager->GenerateAdRequest(false, onAdRequested);
  AdNetworkSdk::Installed().LoadNativeOverlayAd(
      id, request, options,
      [this, wrapper = Wrapper(), reload, stops = StopCount(), options, onAdRequested, onLoadSuccess, onLoadFail](
          std::shared_ptr<NativeOverlayAd> ad, const std::optional<AdError>& error) {
        // The raw this is used only after the captured wrapper has been tested, since the answer
        // can come long after the call.
        if (wrapper) OnLoaded(ad, error, reload, stops, options, onAdRequested, onLoadSuccess, onLoadFail);
      });
}

void NativeAdUnit::OnLoaded(const std::shared_ptr<NativeOverlayAd>& ad, const std::optional<AdError>& error,
                            bool reload, unsigned stops, const NativeAdOptions& options, Action onAdRequested,
                            Action onLoadSuccess, Action onLoadFail) {
  // An ad that arrives together with an error counts as a failure, as does a missing ad without an
  // error, which is logged with an empty text.
  if (ad && !error) {
    isNativeLoaded = true;
    Log::Info("Native ad Loaded.");
    _nativeAd = ad;
    ResetReloadRequests();
    Deliver(std::move(onLoadSuccess), nullptr);
    return;
  }
  Log::Warning("Error Loading Native Ad : " + (error ? error->Text() : std::string()));
  if (reload && stops == StopCount()) {
    // Captures options and the actions by copy, because the references passed in do not outlast
    // this call. Each attempt repeats the original load in full.
    Action retry = WhileAttached([this, reload, options, onAdRequested, onLoadSuccess, onLoadFail] {
      LoadNativeAd(reload, options, onAdRequested, onLoadSuccess, onLoadFail);
    });
    // The back-off is started through NextFrame and not inside the SDK's answer, whose remaining
    // steps below still have to run.
    NextFrame([this, retry] {
      AdRetry::Start(_adRequestsSent, _adReloadRoutine, retry, WhileAttached([this] { ResetReloadRequests(); }));
    });
  } else {
    ResetReloadRequests();
  }
  Deliver(std::move(onLoadFail), nullptr);
  isNativeLoaded = false;
}

void NativeAdUnit::ShowNativeAd(const NativeAdTemplate& adTemplate, Action onViewSuccess) {
  if (!_nativeAd) {
    Log::Warning("Native Ad Not Ready");
    return;
  }
  NativeOverlayAd::Handlers handlers;
  // Captures only the caller's action and not the unit, so a late impression touches no unit
  // state.
  handlers.impression = [onViewSuccess] {
    Log::Info("Native ad recorded an impression.");
    AdUnit::Deliver(nullptr, onViewSuccess, nullptr);
  };
  handlers.paid = [](const AdValue&) { Log::Info("Native ad paid an impression."); };
  // Set before rendering, so an impression reported as soon as the ad appears finds its handler.
  _nativeAd->SetHandlers(std::move(handlers));

  const NativeTemplateStyle style = adTemplate.TemplateStyle();
  const auto [width, height] = adTemplate.CustomSize();
  const auto [x, y] = adTemplate.CustomPosition();
  // One non-zero component is enough: size (320, 0) counts as custom, and point (0, 50) places the
  // ad at x 0, y 50. Only (0, 0) falls back to the template's own size or to the anchor.
  const bool sized = width != 0 || height != 0;
  const bool placed = x != 0 || y != 0;
  if (sized && placed) {
    _nativeAd->RenderTemplate(style, AdSize::Custom(width, height), x, y);
  } else if (sized) {
    _nativeAd->RenderTemplate(style, AdSize::Custom(width, height), adTemplate.Position());
  } else if (placed) {
    _nativeAd->RenderTemplate(style, x, y);
  } else {
    _nativeAd->RenderTemplate(style, adTemplate.Position());
  }
}

void NativeAdUnit::ToggleNativeAd(bool show) {
  if (!_nativeAd) return;
  if (show) {
    _nativeAd->Show();
  } else {
    // Hiding keeps the ad, so it can be shown again without a new load.
    _nativeAd->Hide();
  }
}

void NativeAdUnit::DestroyNativeAd(bool stopReloading) {
  if (_nativeAd) {
    _nativeAd->Destroy();
    _nativeAd.reset();
    isNativeLoaded = false;
  }
  // Also without an ad: a unit that keeps failing holds none, and its retries must stop too.
  if (!stopReloading) return;
  // Makes the count held by a pending request stale: a load begun at 2 that fails after this
  // raised it to 3 is not retried.
  CountStop();
  ResetReloadRequests();
}

void NativeAdUnit::ResetReloadRequests() { AdRetry::Reset(Wrapper(), _adRequestsSent, _adReloadRoutine); }

}  // namespace stunt
