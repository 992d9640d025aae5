#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ads/ad_events.h"
#include "ads/loading_types.h"
#include "ads/wait_condition.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_format_types.h"
#include "platform/sdk/ad_network_types.h"

namespace stunt {

class AdMobInitialization;
class AppOpenedAd;
class BannerAd;
class InterstitialRewardedAd;
class InterstitiallAd;
class NativeAd;
class RewardeddAd;

// The single entry point of the ad network layer, for the whole run. This
// part holds what every format wrapper, the SDK start-up and the facade share:
//
//   CanShowAd()              the gate: online (ConnectionDetector) and SDK initialised
//   CanShowAppOpenAd()       no other full-screen ad on screen
//   ...AdActive              set and cleared by the wrappers around a show
//   ...AdEvents()            nine events per format (AdEvents)
//   BroadcastAdResult(a)     a runs on the main thread in the next frame (SDK executor)
//   GenerateAdRequest(c, a)  a new request; "collapsible" = "bottom" when c
//   ReloadAd(d, reload, reset)  after d s of game time: reload if the gate is
//                            open, else queue reload in _adLoadRequests and run reset now
//
// The first manager created becomes Main and survives scene loads (with its
// children); a later one removes its own object.
//
// Requests. Each operation forwards to its format wrapper (a missing wrapper
// makes it do nothing). Load requests made while the gate is closed wait in
// _adLoadRequests, oldest first; once the SDK is initialised and the device
// is online the start-up routine replays them one per _loadRequestsDelay
// seconds of game time, and a replay that meets a closed gate queues itself
// again at the back. A request identical to one already waiting (same
// operation, same arguments) is merged into it and the entry moves to the
// back: the load runs once, and each of its callbacks runs the callbacks of
// every caller that queued it, in queue order. A long offline spell keeps one
// entry per distinct request, in the order of their latest calls.
//
// Display and instant requests are never queued: with the gate closed, or no
// ready ad for a rewarded format, only the format's OnAdCalled (and for the
// rewarded formats _onAdNotAvailable) fire, inside the call; the caller's
// callbacks never run.
class AdManager : public Component {
 public:
  static constexpr const char* kCollapsibleExtra = "collapsible";
  static constexpr const char* kCollapsibleBottom = "bottom";
  static constexpr double kAppOpenResetSeconds = 0.5;

  AdManager();
  ~AdManager() override;

  static AdManager* Main;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void Start() override;

  // Scene configuration: the spacing of replayed queued requests, in seconds
  // of game time; read once, at creation.
  float _loadRequestsDelay = 1.0f;
  // A rewarded or rewarded-interstitial ad was asked for and cannot be shown.
  EventList _onAdNotAvailable;
  // An instant (load-and-show) request starts loading / has ended (load
  // failed, ad closed or failed to show).
  EventList _onInstantAdLoading;
  EventList _onInstantAdFinished;

  // The wrappers found on the manager's object and its children at creation.
  Ref<BannerAd> _bannerAd;
  Ref<NativeAd> _nativeAd;
  Ref<InterstitiallAd> _interstitiallAd;
  Ref<RewardeddAd> _rewardeddAd;
  Ref<InterstitialRewardedAd> _interstitialRewardedAd;
  Ref<AppOpenedAd> _appOpenedAd;

  // Scene configuration: consent and SDK start-up run in the consent scene,
  // whose static flags then say whether the SDK is initialised.
  bool _useCmpScene = true;

  bool RewardedAdActive = false;
  bool InterstitialAdActive = false;
  bool RewardedInterstitialAdActive = false;
  bool AppOpenAdActive = false;

  // The ad network SDK has finished initialising; never returns to false.
  bool _initialized = false;

  AdEvents& BannerAdEvents() { return bannerAdEvents_; }
  AdEvents& InterstitialAdEvents() { return interstitialAdEvents_; }
  AdEvents& RewardedAdEvents() { return rewardedAdEvents_; }
  AdEvents& RewardedInterstitialAdEvents() { return rewardedInterstitialAdEvents_; }
  AdEvents& AppOpenAdEvents() { return appOpenAdEvents_; }

  // Satisfied once the SDK is initialised: the consent scene's flag in
  // consent-scene mode, _initialized otherwise.
  const WaitCondition _waitForInitialization;
  // Satisfied once the start-up child has concluded consent.
  const WaitCondition _waitForGDPR;
  // Deferred requests, oldest first; each repeats one manager call.
  std::deque<Action> _adLoadRequests;

  // The start-up component found among the children at creation.
  Ref<AdMobInitialization> _adMobInit;

  bool CanShowAd() const;
  bool CanShowAppOpenAd() const;

  void BroadcastAdResult(Action adEvent);
  AdRequest GenerateAdRequest(bool collapsible, Action adRequestEvent);
  RoutineHandle ReloadAd(float reloadDelay, Action reloadMethod, Action noConnectionCallback);
  void StopReloading(RoutineHandle reloadRoutine);
  void ResetAppOpenAd();

  // --- State queries (no gate check) ---------------------------------------
  int LastRewardedAdIndex() const;
  bool RestrictBackgroundAppOpen() const;
  void SetRestrictBackgroundAppOpen(bool restrict);
  // Negative: the wrapper's last index (banner and native need a real one).
  bool IsInterstitialAvailable(int adIndex) const;
  bool IsRewardedInterstitialAvailable(int adIndex) const;
  bool IsRewardedAvailable(int adIndex) const;
  bool IsAppOpenAvailable(int adIndex) const;
  bool IsBannerAvailable(int adIndex) const;
  bool IsNativeAvailable(int adIndex) const;

  // --- Banner and native ---------------------------------------------------
  void DisplayBannerAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                       Action onLoadFail = nullptr, Action onViewSuccess = nullptr);
  void CollapsibleBannerAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                           Action onLoadFail = nullptr, Action onViewSuccess = nullptr);
  void ToggleBannerAd(int adIndex, bool show);
  void SetBannerAdPosition(int adIndex, AdPosition position);
  void DestroyBannerAd(int adIndex, bool stopReloading);
  void LoadNativeAd(int adIndex, int optionsIndex, Action onLoadSuccess = nullptr, Action onLoadFail = nullptr);
  void ShowNativeAd(int adIndex, int templateIndex, Action onViewSuccess = nullptr);
  void ToggleNativeAd(int adIndex, bool show);

  // --- Interstitial --------------------------------------------------------
  void LoadInterstitialAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                          Action onLoadFail = nullptr);
  void LoadInterstitialAdOneTime(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                                 Action onLoadFail = nullptr);
  void InstantInterstitialAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                             Action onLoadFail = nullptr, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                             Action onViewSuccess = nullptr, Action onViewFail = nullptr);
  void DisplayInterstitialAd(int adIndex, bool reload, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                             Action onViewSuccess = nullptr, Action onViewFail = nullptr);
  void StopInterstitialLoading(int adIndex);

  // --- Rewarded interstitial and rewarded ----------------------------------
  void LoadRewardedInterstitialAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                                  Action onLoadFail = nullptr);
  void InstantRewardedInterstitialAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                                     Action onLoadFail = nullptr, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                                     Action onViewSuccess = nullptr, Action onViewFail = nullptr,
                                     Action onRewardGranted = nullptr);
  void DisplayRewardedInterstitialAd(int adIndex, bool reload, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                                     Action onViewSuccess = nullptr, Action onViewFail = nullptr,
                                     Action onRewardGranted = nullptr);
  void LoadRewardedAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                      Action onLoadFail = nullptr);
  void InstantRewardedAd(int adIndex, Action onAdRequested = nullptr, Action onLoadSuccess = nullptr,
                         Action onLoadFail = nullptr, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                         Action onViewSuccess = nullptr, Action onViewFail = nullptr, Action onRewardGranted = nullptr);
  void DisplayRewardedAd(int adIndex, bool reload, Action onAdOpen = nullptr, Action onAdClose = nullptr,
                         Action onViewSuccess = nullptr, Action onViewFail = nullptr, Action onRewardGranted = nullptr);
  void StopRewardedLoading(int adIndex);

  // --- App open ------------------------------------------------------------
  void LoadAppOpenAd(int adIndex, bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                     Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail);
  void LoadAppOpenAd(int adIndex);
  void ShowAppopenAd(int adIndex, Action onShow = nullptr, Action onAdNotAvailable = nullptr,
                     Action onViewFail = nullptr, Action onAdOpen = nullptr, Action onAdClose = nullptr);

 private:
  // A queued request: what identifies it among the waiting ones (operation
  // and arguments), per callback slot the callbacks of every caller that
  // queued it, in queue order, and the replay of the call.
  using Replay = std::function<void(const std::vector<Action>&)>;
  struct QueuedRequest {
    std::string key;
    std::vector<std::vector<Action>> callers;
    Replay replay;
    void operator()() const;
  };
  static std::string RequestKey(const char* operation, std::initializer_list<int> arguments);
  void Enqueue(std::string key, std::vector<Action> callbacks, Replay replay);
  Routine StartUpRoutine();
  Action FireNotAvailable();
  Action FireInstantFinished();
  void MissingWrapper(const char* operation, const char* wrapper) const;

  Routine Reload(double delay, Action reloadMethod, Action noConnectionCallback);
  Routine ClearAppOpenAdActive();
  bool Initialized() const;
  bool GdprConcluded() const;

  AdEvents bannerAdEvents_;
  AdEvents interstitialAdEvents_;
  AdEvents rewardedAdEvents_;
  AdEvents rewardedInterstitialAdEvents_;
  AdEvents appOpenAdEvents_;
  // The pause between replays, built at creation and reused.
  WaitForSeconds _adRequestWait{1.0};
  bool duplicate_ = false;
};

}  // namespace stunt
