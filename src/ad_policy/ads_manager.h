#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

class GameObject;

// The ad network that serves a slot. The ad manager of the ad layer is ADMOB;
// any other value makes an operation do nothing or answer false.
enum class AD_TYPE : int32_t { ADMOB = 0 };

// The networks of one ad kind: the main one, and the one tried when the main
// one has nothing loaded or fails to show.
struct AD_Type {
  AD_TYPE Main_Ad = AD_TYPE::ADMOB;
  AD_TYPE Fallback_Ad = AD_TYPE::ADMOB;
};

// The ads facade: the placement rules show full-screen ads and switch banners
// through it, never through the ad manager directly. On top of the ad manager
// it adds the master switch (remote "AllAds" turns every interstitial and
// rewarded request into a no-op), the main and fallback networks, the loading
// overlay that covers the screen for `adLoadingWait` seconds of real time
// before an interstitial or app-open ad, the analytics events around every
// request, and the app-open ad: loaded early after start-up, shown when the
// player returns to the app.
//
// A dropped request (switch off, offline, nothing ready) runs none of the
// caller's actions, so a reward is only ever granted by an ad really shown
// (or by the interstitial shown in place of a missing video, when it closes).
//
// The first facade created is Instance and survives scene loads; a later one
// stays out of the way.
class AdsManager : public Component {
 public:
  static Ref<AdsManager> Instance;
  static constexpr double kOverlayTailSeconds = 2.0;
  static constexpr double kSplashFallbackDelay = 7.0;
  static constexpr double kAppOpenLoadDelay = 5.0;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // Scene configuration.
  AD_Type Banner_Type;
  AD_Type Appopen_Type;
  AD_Type Interstitial_Type;
  AD_Type RVD_Type;
  Ref<GameObject> adLoading;
  float adLoadingWait = 1.0f;

  // The unique-click window of the rewarded click events.
  float EventTimer = 0.0f;
  float EventTimerVal = 3.0f;
  bool IsEventTimerDeactive = false;
  RoutineHandle adLoadingRoutine;

  // --- Full-screen requests ------------------------------------------------
  void ShowInterstitial(int adIndex, bool reload, Action onAdOpen, Action onAdClose, Action onViewFail,
                        const std::string& placementName);
  void ShowRewarded(int adIndex, bool reload, Action onViewSuccess, Action onAdClose, Action onViewFail,
                    Action onRewardGranted);
  // Whether ShowRewarded would pass a request on now (a video, a rewarded
  // interstitial or an interstitial in its place) rather than drop it with
  // nothing coming back.
  bool WouldShowRewarded() const;
  // A video press with nothing ready: loads rewarded unit `adIndex` and plays
  // it as soon as it comes, under the same master switch and with the same
  // per-key events ("instant_rewarded", + "_showed", "_close", "_failed") as a
  // video shown at once. A load that fails runs onViewFail without an event.
  void InstantRewarded(int adIndex, Action onAdClose, Action onViewFail, Action onRewardGranted);
  // The first argument is not used.
  void Show_AppOpen(Action unused, Action onAdClose);
  void Show_Interstitial(AD_TYPE network, int adIndex, bool reload, Action onAdOpen, Action onAdClose,
                         Action onViewFail, const std::string& FirebaseKey);
  void Show_Rewarded(AD_TYPE network, int adIndex, bool reload, Action onViewSuccess, Action onAdClose,
                     Action onViewFail, Action onRewardGranted, const std::string& FirebaseKey);
  // One rewarded-interstitial show on one network, with the per-key events
  // of Show_Rewarded.
  void Show_RewardedInterstitial(AD_TYPE network, int adIndex, bool reload, Action onViewSuccess, Action onAdClose,
                                 Action onViewFail, Action onRewardGranted, const std::string& FirebaseKey);
  void Show_AppOpen(AD_TYPE network, Action onAdClose);
  // Loads an app-open ad once the ad layer is initialised.
  void LoadAppOpen(AD_TYPE network, int adIndex, bool reload);

  // --- Queries and banner switching ----------------------------------------
  bool CheckCanShowAd(AD_TYPE network) const;
  bool CanShow_Main_Ads(AD_TYPE network) const;
  bool CanShow_Ads() const;
  bool IsInterstitialAvailable(AD_TYPE network, int adIndex) const;
  bool Check_Interstitial_Available(AD_TYPE network) const;
  bool Check_Any_Interstitial_Available() const;
  bool IsRewardedAvailable(AD_TYPE network) const;
  bool Check_Rewarded_Available(AD_TYPE network) const;
  bool Check_Rewarded_Available() const;
  bool IsRewardedInterstitialAvailable(AD_TYPE network) const;
  bool IsAppOpenAvailable(AD_TYPE network) const;
  bool CanShowAppOpen() const;
  bool IsBannerAvailable(AD_TYPE network, int adIndex) const;
  void ToggleBannerAd(AD_TYPE network, int adIndex, bool show);

  // --- Helpers -------------------------------------------------------------
  static void LogEvent(const std::string& name);
  void AdloadingEnable();
  void AdloadingDisable();
  // Waits `wait` s of real time, runs the action, waits 2 s, hides the overlay.
  Routine DelayedCall(float wait, Action action);
  void RVD_OnlineOffline_Events();
  void StartEventTimer();
  // Ends once the banner network is initialised (one frame for another network).
  Routine WaitForInit();

 private:
  static bool IsAdMob(AD_TYPE network) { return network == AD_TYPE::ADMOB; }
  static bool AllAdsOn();
  void ScheduleShow(Action path);
  Routine EventWindow();
  Routine AppOpenStartUp();
  Routine LoadAppOpenRoutine(AD_TYPE network, int adIndex, bool reload);
  bool duplicate_ = false;
};

}  // namespace stunt
