#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

// The ad layer's overlay: a short loading notice, a wait indicator, a
// short-lived "Ads are loading.." toast and the no-internet panel whose buttons
// open the Wi-Fi or mobile-data settings. Scene events call these operations.
//
// The component sits on an object that stays active and shows or hides the
// overlay panel `_overlay`: an inactive object runs no timers or routines, so
// an overlay that hid its own object would lose its pending hide and its wait
// for the network.
class AdsLoading : public Component {
 public:
  static constexpr double kToastSeconds = 1.25;
  static constexpr const char* kToastText = "Ads are loading..";
  static constexpr const char* kWifiSettingsAction = "android.settings.WIFI_SETTINGS";
  static constexpr const char* kDataSettingsAction = "android.settings.DATA_ROAMING_SETTINGS";

  const ClassBindings* GetBindings() const override;

  void DisplayLoading();
  void HideLoading();
  void DisplayWait();
  void HideWait();
  // An ad was asked for and is not there: a toast when a network is attached,
  // else the no-internet panel until one is.
  void OnAdNotAvailable();
  void NotInternetClose();
  // Non-zero opens the Wi-Fi settings, zero the mobile-data settings (buttons pass an int).
  void OpenWifiSettingsScreen(int isWifi);

  // Scene configuration.
  float _noRewardedDuration = 2.0f;
  Ref<GameObject> _overlay;
  Ref<GameObject> _noRewarded;  // has a Text child; the toast's template
  Ref<GameObject> _noInternet;
  Ref<GameObject> _wait;

  bool _isDisplayingLoading = false;
  bool _isDisplayingWait = false;
  RoutineHandle noInternetRoutine;

 private:
  static void Show(const Ref<GameObject>& object, bool visible);
  GameObject* MakeToast();
  Routine RemoveAfter(Ref<GameObject> toast, double seconds);
  Routine WaitForInternet();
};

}  // namespace stunt
