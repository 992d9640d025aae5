/*
 * Shows and hides the ad layer's notices and reacts when a requested ad is missing. The loading
 * notice goes away by a timer, while the wait indicator stays until its hide call; both switch the
 * same overlay object, and a flag for each makes a repeated display call do nothing. A missing ad
 * leads to a copied toast with its own removal routine when the network is reachable, or else to a
 * panel and a routine that waits for the network and then hides it.
 */
#include "ads/ads_loading.h"

#include "ads/connection_detector.h"
#include "analytics/analytics.h"
#include "platform/device/android_bridge.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace stunt {

const ClassBindings* AdsLoading::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("AdsLoading")
                                            .Op("DisplayLoading", &AdsLoading::DisplayLoading)
                                            .Op("HideLoading", &AdsLoading::HideLoading)
                                            .Op("DisplayWait", &AdsLoading::DisplayWait)
                                            .Op("HideWait", &AdsLoading::HideWait)
                                            .Op("OnAdNotAvailable", &AdsLoading::OnAdNotAvailable)
                                            .Op("NotInternetClose", &AdsLoading::NotInternetClose)
                                            .Op("OpenWifiSettingsScreen", &AdsLoading::OpenWifiSettingsScreen)
                                            .Field("_isDisplayingLoading", &AdsLoading::_isDisplayingLoading)
                                            .Field("_isDisplayingWait", &AdsLoading::_isDisplayingWait)
                                            .Field("_noRewardedDuration", &AdsLoading::_noRewardedDuration)
                                            .Field("_noRewarded", &AdsLoading::_noRewarded)
                                            .Field("_noInternet", &AdsLoading::_noInternet)
                                            .Field("_wait", &AdsLoading::_wait)
                                            .Field("noInternetRoutine", &AdsLoading::noInternetRoutine);
  return &bindings;
}

// A reference with nothing behind it is passed over, so callers need no check of their own.
void AdsLoading::Show(const Ref<GameObject>& object, bool visible) {
  if (GameObject* o = object.Get()) o->SetActive(visible);
}

void AdsLoading::DisplayLoading() {
  // A call while the notice is up queues no second hide, so the first timer stands: with 2.0 s,
  // calls at 0 s and 1.5 s still end at 2 s.
  if (_isDisplayingLoading) return;
  _isDisplayingLoading = true;
  Show(_overlay, true);
  Show(_noRewarded, true);
  Invoke("HideLoading", _noRewardedDuration);
}

void AdsLoading::HideLoading() {
  Show(_overlay, false);
  Show(_noRewarded, false);
  _isDisplayingLoading = false;
}

void AdsLoading::DisplayWait() {
  if (_isDisplayingWait) return;
  _isDisplayingWait = true;
  Show(_overlay, true);
  Show(_wait, true);
}

void AdsLoading::HideWait() {
  Show(_overlay, false);
  Show(_wait, false);
  _isDisplayingWait = false;
}

void AdsLoading::OnAdNotAvailable() {
  if (ConnectionDetector::InternetReachable()) {
    // MakeToast returns null when there is no notice to copy, and then no routine starts. The
    // handle is not kept, so toasts from quick repeats overlap, each with its own removal.
    if (GameObject* toast = MakeToast()) StartRoutine(RemoveAfter(toast, kToastSeconds));
    return;
  }
  Show(_noInternet, true);
  Analytics::LogEvent("no_internet_visit", gameObject());
  // A wait left from an earlier call is stopped first; with two running, one reconnection would
  // log internet_connected twice.
  if (noInternetRoutine) StopRoutine(noInternetRoutine);
  noInternetRoutine = StartRoutine(WaitForInternet());
}

// The wait for the network is not stopped here, so the reconnection is still logged after the
// panel is closed.
void AdsLoading::NotInternetClose() { Show(_noInternet, false); }

void AdsLoading::OpenWifiSettingsScreen(int isWifi) {
  // Tested before the analytics call, so a press on another platform is warned about but not
  // logged as a click.
  if (Device::Installed().Platform() != RuntimePlatform::Android) {
    Log::Warning("Wi-Fi settings can only be opened on Android devices.");
    return;
  }
  const bool wifi = isWifi != 0;
  Analytics::LogEvent(wifi ? "wifi_click" : "data_click", gameObject());
  const IntentResult result =
      AndroidBridge::Installed().StartActivity(wifi ? kWifiSettingsAction : kDataSettingsAction);
  if (!result.ok) Log::Warning("Wifie Exception: " + result.error);
}

// A copy of the loading notice with the toast text, on this always-active
// object so it shows whatever the overlay panel is doing.
GameObject* AdsLoading::MakeToast() {
  const GameObject* notice = _noRewarded.Get();
  if (!notice) {
    Log::Error("AdsLoading on '" + gameObject()->name() + "': no loading notice to copy for the toast");
    return nullptr;
  }
  GameObject* toast = engine().CreateObject(notice->name() + "(Clone)", gameObject());
  if (const auto* rect = notice->GetComponent<UiRect>()) {
    auto* copy = toast->AddComponent<UiRect>();
    copy->x = rect->x;
    copy->y = rect->y;
    copy->width = rect->width;
    copy->height = rect->height;
    copy->anchor = rect->anchor;
  }
  const Text* templateText = notice->GetComponentInChildren<Text>(true);
  GameObject* label = engine().CreateObject("Text", toast);
  auto* text = label->AddComponent<Text>();
  // Without a template the label keeps the colour and size of a new Text.
  if (templateText) {
    text->color = templateText->color;
    text->fontSize = templateText->fontSize;
  }
  text->text = kToastText;
  return toast;
}

// The Ref is taken by value so that it lives in the coroutine frame across the wait; Get gives
// null if the toast has gone in the meantime, and nothing is destroyed twice.
Routine AdsLoading::RemoveAfter(Ref<GameObject> toast, double seconds) {
  co_await WaitForSeconds(seconds);
  if (GameObject* o = toast.Get()) engine().Destroy(o);
}

Routine AdsLoading::WaitForInternet() {
  WaitUntil attached([] { return ConnectionDetector::InternetReachable(); });
  co_await attached;
  Analytics::LogEvent("internet_connected", gameObject());
  Show(_noInternet, false);
}

}  // namespace stunt
