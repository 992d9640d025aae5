/*
 * Loads, holds, shows and refreshes a single app-open ad. A load stores its flags and callbacks in
 * the unit, sends the request and ends in OnLoaded, which either keeps the ad and schedules a
 * refresh or hands the failure to the retry logic. A show hangs a set of handlers on the held ad,
 * and these tell the listener, the stored callbacks and the show's own callbacks what happened.
 * After a close or a failed show the handlers also run the reload check. Reload repeats the last
 * load from the stored values.
 */
#include "ads/app_open_ad_unit.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_retry.h"
#include "ads/full_screen_ad_listener.h"
#include "analytics/solar_engine_manager.h"
#include "platform/device/device_clock.h"
#include "platform/engine/log.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {

const RecordBindings& AppOpenAdUnit::Bindings() {
  static const RecordBindings bindings =
      RecordBindings("AppOpenAdUnit")
          .Getter("AdUnitID", &AppOpenAdUnit::AdUnitID)
          .Getter("ExcludeFromAutoplay", &AppOpenAdUnit::ExcludeFromAutoplay)
          .Field("_onAdRequested", &AppOpenAdUnit::_onAdRequested)
          .Field("_onLoadSuccess", &AppOpenAdUnit::_onLoadSuccess)
          .Field("_onLoadFail", &AppOpenAdUnit::_onLoadFail)
          .Field("_onAdOpen", &AppOpenAdUnit::_onAdOpen)
          .Field("_onAdClose", &AppOpenAdUnit::_onAdClose)
          .Field("_onViewSuccess", &AppOpenAdUnit::_onViewSuccess)
          .Field("_onViewFail", &AppOpenAdUnit::_onViewFail)
          .Field("_appOpenAd", &AppOpenAdUnit::_appOpenAd)
          .Field("_adReloadRoutine", &AppOpenAdUnit::_adReloadRoutine)
          .Field("_adRequestsSent", &AppOpenAdUnit::_adRequestsSent)
          .Field("_reloadOnLoadFail", &AppOpenAdUnit::_reloadOnLoadFail)
          .Field("_reloadAfterCompletion", &AppOpenAdUnit::_reloadAfterCompletion)
          .Read("_adExpireTime", [](const void* r) {
            return FieldValue(
                std::chrono::duration<double>(static_cast<const AppOpenAdUnit*>(r)->_adExpireTime.time_since_epoch())
                    .count());
          });
  return bindings;
}

// The app-open kind shares only the held ad, the retry and the reload after
// completion: its load keeps seven callbacks and its show runs its own.
template <>
struct FullScreenUnitFormat<AppOpenAdUnit> {
  // Tells the shared base which member holds the ad. The specialization has to stay above the
  // first code that would instantiate it, and it is a friend of the unit because the member is
  // private.
  static constexpr auto kAd = &AppOpenAdUnit::_appOpenAd;
};

bool AppOpenAdUnit::IsAdAvailable() const { return IsAdReady(); }

void AppOpenAdUnit::LoadAppOpenAd(bool reloadOnLoadFail, bool reloadAfterCompletion, Action onAdRequested,
                                  Action onLoadSuccess, Action onLoadFail, Action onAdOpen, Action onAdClose,
                                  Action onViewSuccess, Action onViewFail) {
  // The held ad is given up before the new request, with stopReloading off because this call may
  // itself be a reload.
  DestroyAd(false);
  _reloadAfterCompletion = reloadAfterCompletion;
  _reloadOnLoadFail = reloadOnLoadFail;
  _onAdRequested = std::move(onAdRequested);
  _onLoadSuccess = std::move(onLoadSuccess);
  _onLoadFail = std::move(onLoadFail);
  _onAdOpen = std::move(onAdOpen);
  _onAdClose = std::move(onAdClose);
  _onViewSuccess = std::move(onViewSuccess);
  _onViewFail = std::move(onViewFail);
  const std::string id = RequestId();
  AdManager* manager = Manager();
  // The flags and callbacks are already replaced at this point, so a call without a manager
  // changes them but sends no request.
  if (!manager) return;
  Action requested = Combine(_onAdRequested, [] {
    if (AdManager* m = AdManager::Main) m->AppOpenAdEvents().OnAdRequested().Invoke();
  });
  const AdRequest request = manager->GenerateAdRequest(false, std::move(requested));
  AdNetworkSdk::Installed().LoadFullScreenAd(
      AdFormat::AppOpen, id, request,
      [this, wrapper = Wrapper(), stops = StopCount()](std::shared_ptr<FullScreenAd> ad,
                                                       const std::optional<AdError>& error) {
        // The wrapper is taken when the request goes out and tested when the answer comes, so the
        // unit is not touched once its owner has gone. The stop count is likewise the one from
        // request time.
        if (wrapper) OnLoaded(ad, error, stops);
      });
}

void AppOpenAdUnit::OnLoaded(const std::shared_ptr<FullScreenAd>& ad, const std::optional<AdError>& error,
                             unsigned stops) {
  if (ad && !error) {
    Log::Info("Admob - App Open Ad Loaded : " + ad->ResponseInfoText());
    _appOpenAd = ad;
    ResetRetries();
    const DeviceClock& clock = DeviceClock::Installed();
    // The time point holds local wall-clock seconds, not UTC. With UTC 1000 and an offset of 3600
    // it becomes 1000 + 3600 + 14400 = 19000, so comparing it with a plain system_clock::now()
    // would be an hour out.
    _adExpireTime =
        std::chrono::system_clock::time_point(std::chrono::seconds(clock.UtcSeconds() + clock.LocalOffsetSeconds())) +
        kExpiry;
    Deliver(_onLoadSuccess, &AdEvents::OnAdLoadSuccess);
    // After the stop queued by the reset, so the stop cannot catch the fresh refresh.
    NextFrame([this] {
      // The refresh does not look at the two reload flags: they govern failures and completed
      // shows, while a loaded ad is replaced after this delay in either case.
      AdRetry::StartAfter(kRefreshSeconds, _adReloadRoutine, WhileAttached([this] { Reload(); }),
                          WhileAttached([this] { ResetRetries(); }));
    });
    return;
  }
  Log::Warning("Admob - Error Loading App Open Ad : " + (error ? error->Text() : std::string()));
  RetryOrReset(stops);
  Deliver(_onLoadFail, &AdEvents::OnAdLoadFail);
}

void AppOpenAdUnit::ShowAppOpenAd(Action onShow, Action onAdNotAvailable, Action onViewFail, Action onAdOpen,
                                  Action onAdClose) {
  if (!IsAdAvailable()) {
    Log::Warning("Admob - App Open Ad Not Ready");
    // The listener gets the closed notice here too, as after a failed or finished show. The
    // manager's active flag has not been raised yet, so there is nothing to undo.
    FullScreenAdListener::NotifyClosed();
    RunAction(onAdNotAvailable);
    return;
  }
  // Raised before Show, so the flag is already set when the opened event arrives. The handlers are
  // also attached first, so that no event of this show is missed.
  if (AdManager* manager = Manager()) manager->AppOpenAdActive = true;
  _appOpenAd->SetHandlers(ShowHandlers(std::move(onViewFail), std::move(onAdOpen), std::move(onAdClose)));
  Log::Info("Admob - Showing App Open Ad");
  RunAction(onShow);
  _appOpenAd->Show();
}

FullScreenAd::Handlers AppOpenAdUnit::ShowHandlers(Action onViewFail, Action onAdOpen, Action onAdClose) {
  // Stored callbacks are read when the event comes; the show's run at once.
  FullScreenAd::Handlers handlers;
  // The stored callback and the reload need the unit and run only while the wrapper is alive; the
  // show's own callback belongs to the caller and runs regardless. The closed handler follows the
  // same order.
  handlers.failedToShow = [this, wrapper = Wrapper(), onViewFail](const AdError& error) {
    Log::Warning("Admob - App open ad failed to open full screen content with error : " + error.Text());
    FullScreenAdListener::NotifyClosed();
    if (wrapper) Deliver(_onViewFail, &AdEvents::OnAdViewFail);
    RunAction(onViewFail);
    if (wrapper) CheckAndPerformReload();
    if (AdManager* manager = Manager()) manager->ResetAppOpenAd();
  };
  handlers.opened = [this, wrapper = Wrapper(), onAdOpen] {
    Log::Info("Admob - App open ad opened.");
    FullScreenAdListener::NotifyOpened();
    if (wrapper) Deliver(_onAdOpen, &AdEvents::OnAdOpen);
    RunAction(onAdOpen);
  };
  handlers.closed = [this, wrapper = Wrapper(), onAdClose] {
    Log::Info("Admob - App open ad closed.");
    FullScreenAdListener::NotifyClosed();
    if (wrapper) Deliver(_onAdClose, &AdEvents::OnAdClose);
    RunAction(onAdClose);
    if (wrapper) CheckAndPerformReload();
    if (AdManager* manager = Manager()) manager->ResetAppOpenAd();
  };
  // An impression is reported as a view success to the stored callback; a show has no parameter of
  // its own for it.
  handlers.impression = [this, wrapper = Wrapper()] {
    Log::Info("Admob - App open ad recorded an impression.");
    if (wrapper) Deliver(_onViewSuccess, &AdEvents::OnAdViewSuccess);
  };
  // The handlers belong to the ad, so the ad outlives every call of this one.
  handlers.paid = [ad = _appOpenAd.get()](const AdValue& value) {
    // A shared_ptr captured here would make the ad own itself through its handler, and it would
    // never be freed.
    SolarEngineManager::trackAdmobAdAppOpenImpression(value, ad);
  };
  return handlers;
}

void AppOpenAdUnit::DestroyAppOpenAd(bool stopReloading) { DestroyAd(stopReloading); }

void AppOpenAdUnit::Reload() {
  // The members are passed by value, so the load works on copies and can move them back into the
  // same members without losing a callback.
  LoadAppOpenAd(_reloadOnLoadFail, _reloadAfterCompletion, _onAdRequested, _onLoadSuccess, _onLoadFail, _onAdOpen,
                _onAdClose, _onViewSuccess, _onViewFail);
}

}  // namespace stunt
