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

// The placement controller: the only door through which game code, the
// mini-games and the full-screen ad units ask for ads. One per scene that asks
// for ads; a controller created while a live one is set leaves it in place.
//
// Callers rely on:
//   ShowInterstitial(continuation)  nothing coming back; the continuation runs
//                                   at once when no ad is ready or the interval
//                                   gate is closed, after the ad when one shows,
//                                   never when the facade drops the request.
//   ShowRewarded(onRewardGranted,   the action runs on the main thread only when
//                onNoReward)        the reward was earned; maybe never. The
//                                   optional onNoReward runs once the request
//                                   has ended without a reward: dropped (no ad,
//                                   offline, ads off), or the ad failed or closed
//                                   and no reward came by the next frame. One of
//                                   the two runs at most once per request. With
//                                   no video or stand-in ready, an instant video
//                                   loads under the overlay's wait indicator
//                                   (online) or the overlay's notice answers.
//   ShowBanner()                    starts the banner keep-alive; returns at once.
//   WaitForAdLoading()              a routine that ends (bounded online and offline).
//   OnFullScreenAdOpened/Closed()   the banner is hidden / brought back.
//
// Rules. Remote values are read anew at each use; a named placement shows an
// interstitial when its flag is on, the session or level is not excluded, an
// interstitial is ready, the interval gate is open, and the facade lets it
// through ("AllAds", online, initialised). Each interstitial or app-open ad
// that closes starts the interval ("Interstitial_timer", "Interstitial_time"
// seconds of game time), which closes the gate until it ends. The interval is
// one for the whole run: its wait runs on the facade, so it spans scene
// changes instead of dying with the controller that started it.
//
// Banners: unit 0 is the bottom banner, unit 1 the rectangle. A keep-alive
// loop shows the bottom banner every 5 s of game time once the ad layer is
// initialised; full-screen ads hide both and bring back whichever was wanted.
//
// The entry points are virtual so game-flow tests can install a controller that
// grants or refuses rewards on demand.
class AllAdsController : public Component {
 public:
  static Ref<AllAdsController> instance;
  static std::string interstitialStateBeforeAdCall;
  static std::string rewardedStateBeforeAdCall;
  // The interval gate: open (true) when the game starts.
  static bool InterstitialTimerAdShouldShow;
  // A one-shot skip of the shop-back and level-win interstitials.
  static bool rewardedWatched;
  // The running interval wait, one for all controllers.
  static RoutineHandle intervalWait_;

  static constexpr double kAdWaitRealTimeLimit = 15.0;
  static constexpr double kBannerPeriod = 5.0;
  static constexpr double kSessionEventsDelay = 10.0;
  static constexpr double kAppStateChangeSeconds = 3.0;
  static constexpr int kBottomBanner = 0;
  static constexpr int kRectangle = 1;
  static constexpr int kNativeUnit = 0;
  static constexpr int kInstantUnit = 0;  // the rewarded unit an unanswered video press loads at once
  static constexpr int kHighRamMb = 3500;
  static constexpr const char* kSecondRewardWarning =
      "AllAdsController: the network reported a second reward for one video; it is not paid";

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- Entry points ----------------------------------------------------------
  virtual void ShowInterstitial(Action continuation = nullptr);
  virtual void ShowRewarded(Action onRewardGranted, Action onNoReward = nullptr);
  virtual void ShowBanner();
  virtual Routine WaitForAdLoading();
  virtual void OnFullScreenAdOpened();
  virtual void OnFullScreenAdClosed();

  // --- Named placements (UI) -------------------------------------------------
  void Setting_Interstitial();
  void Home_Interstitial();
  void ShopBack_Interstitial();
  void LevelWin_Interstitial();
  void LevelPause_Interstitial();
  void LevelFail_Interstitial();
  void ShowAppOpen();
  void InterstitialTimerAdStart();

  // --- Banners ---------------------------------------------------------------
  void ShowBanner(int adIndex);
  void HideBanner(int adIndex);
  void ShowMrecBanner(int adIndex);
  void HideMrecBanner(int adIndex);
  void HideMrecBannerImmediate(int adIndex);

  // --- Native ad on a panel ----------------------------------------------------
  // Shows native unit 0 in template `templateIndex` (config/game.json), loading
  // it first when none is ready; hidden again by HideNativeAd, also when the
  // load comes back after the panel went away.
  void ShowNativeAd(int templateIndex);
  void HideNativeAd();

  // --- No-internet panel, app-state switch -----------------------------------
  void OpenInternet(bool enable);
  void CheckForConnection();
  void NoInternetCheck();
  void Check_app_state_change_bool();
  void Revert_app_state_change_bool();
  Routine TimeOutCheck();

  // --- Rules (read anew at each call) ----------------------------------------
  static bool AppOpenAd();
  static bool SplashAppOpen();
  static bool SplashInterstitial();
  static bool HomeSettingsAd();
  static bool ShopBackAd();
  static bool LevelWinAd();
  static bool PauseAd();
  static bool LevelFailAd();
  static bool InterstitialTimeControl();
  static int64_t InterstitialTime();
  static int Sessions();
  static int ram();
  static bool SessionsExclude(const std::string& remoteKey);
  static bool ExcludeLevel(const std::string& remoteKey, const std::string& prefKey, bool Incremented);
  static bool LevelFailCount(const std::string& remoteKey, int failCount);

  // Starts the interval on `controller` when it is still there, else on the
  // live controller at that moment.
  static Action RestartInterval(AllAdsController* controller);

  // Scene configuration.
  Ref<GameObject> noInternetPanel;
  bool timerOnStart = false;

  bool internetOff = false;
  bool fullScreenAdShowing = false;
  bool mrecBannerRequested = false;
  bool notInternetCalled = false;
  bool app_state_change_check = false;
  bool timeFinished = false;
  RoutineHandle InterstialAdRoutine;

 private:
  void PlacementInterstitial(bool allowed, const char* placement);
  bool SkipForRewardWatched();
  void LogDeviceEvents() const;
  static Routine IntervalWait(double seconds);
  Routine BannerLoop();
  Routine SessionEvents();
  Routine NoInternetWatcher();
  RoutineHandle bannerLoop_;
  bool nativeWanted_ = false;
};

}  // namespace stunt
