#pragma once

#include <deque>

#include "ads/ad_events.h"
#include "ads/wait_condition.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_network_types.h"

namespace stunt {

class AdMobInitialization;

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

 private:
  Routine Reload(double delay, Action reloadMethod, Action noConnectionCallback);
  Routine ClearAppOpenAdActive();
  bool Initialized() const;
  bool GdprConcluded() const;

  AdEvents bannerAdEvents_;
  AdEvents interstitialAdEvents_;
  AdEvents rewardedAdEvents_;
  AdEvents rewardedInterstitialAdEvents_;
  AdEvents appOpenAdEvents_;
  bool duplicate_ = false;
};

}  // namespace stunt
