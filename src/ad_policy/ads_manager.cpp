/*
 * Decides whether, when and on which network an ad is shown, and hands the actual display to
 * AdManager::Main. A placement request passes the remote switch and the network checks, then picks
 * a main, fallback or substitute ad. Interstitials and app-open ads go through ScheduleShow, which
 * shares one overlay and one pending routine between them; rewarded ads are shown directly. The
 * lower-level Show_ methods wrap the caller's callbacks so that analytics events follow them.
 * App-open loading runs in routines that wait first for remote data and then for the ad layer.
 */
#include "ad_policy/ads_manager.h"

#include <utility>

#include "ad_policy/all_ads_controller.h"
#include "ads/ad_manager.h"
#include "ads/connection_detector.h"
#include "analytics/analytics.h"
#include "analytics/firebase_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"

namespace stunt {

Ref<AdsManager> AdsManager::Instance;

namespace {
// The constant exists for its initialiser, which registers a callback that clears the static
// Instance when the registry is reset.
const bool kResetInstance = ResetRegistry::Add([] { AdsManager::Instance.Reset(); });

AdManager* Network() { return AdManager::Main; }

// A missing manager, an unset callback and a callback answering false all count as not
// initialised, so routines polling this keep waiting instead of failing.
bool NetworkInitialised() {
  const AdManager* manager = Network();
  return manager && manager->_waitForInitialization && manager->_waitForInitialization();
}

// key + suffix logged after the action, for a non-empty key.
Action Then(Action action, const std::string& key, const char* suffix) {
  if (key.empty()) return action;
  // The name is built now and stored in the closure, because the callback runs later, when the
  // caller's key may be gone. For example, "main_rewarded" with "_close" logs
  // "main_rewarded_close".
  std::string name = key + suffix;
  return [action = std::move(action), name = std::move(name)] {
    RunAction(action);
    AdsManager::LogEvent(name);
  };
}

// False until a FirebaseManager exists and has its data. AppOpenStartUp polls it, and
// OnApplicationPause uses it as a gate.
bool RemoteReady() {
  const FirebaseManager* remote = FirebaseManager::Main;
  return remote && remote->dataLoaded;
}

}  // namespace

namespace {

const RecordBindings& NetworksRecord() {
  // Built on the first call and kept for the life of the program; the four network pairs in
  // GetBindings share this one description.
  static const RecordBindings record =
      RecordBindings("AD_Type").Field("Main_Ad", &AD_Type::Main_Ad).Field("Fallback_Ad", &AD_Type::Fallback_Ad);
  return record;
}

}  // namespace

// The table is a function-local static, built once and shared by all instances, so its lambdas get
// the component as an argument and capture nothing. Their static_casts hold only if the table is
// used with an AdsManager.
const ClassBindings* AdsManager::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("AdsManager")
          .Op("AdloadingEnable", &AdsManager::AdloadingEnable)
          .Op("AdloadingDisable", &AdsManager::AdloadingDisable)
          .Op("StartEventTimer", &AdsManager::StartEventTimer)
          .Field("adLoading", &AdsManager::adLoading)
          .Field("adLoadingWait", &AdsManager::adLoadingWait)
          .Field("EventTimer", &AdsManager::EventTimer)
          .Field("IsEventTimerDeactive", &AdsManager::IsEventTimerDeactive)
          .Static("Instance", &AdsManager::Instance)
          .Record("Banner_Type", &AdsManager::Banner_Type, NetworksRecord())
          .Record("Appopen_Type", &AdsManager::Appopen_Type, NetworksRecord())
          .Record("Interstitial_Type", &AdsManager::Interstitial_Type, NetworksRecord())
          .Record("RVD_Type", &AdsManager::RVD_Type, NetworksRecord())
          .Field("EventTimerVal", &AdsManager::EventTimerVal)
          .Field("adLoadingRoutine", &AdsManager::adLoadingRoutine)
          .Query("CanShow_Ads", &AdsManager::CanShow_Ads)
          .Query("Check_Any_Interstitial_Available", &AdsManager::Check_Any_Interstitial_Available)
          .Query("CanShowAppOpen", &AdsManager::CanShowAppOpen)
          .OpFn("RVD_OnlineOffline_Events",
                [](Component& c) { static_cast<AdsManager&>(c).RVD_OnlineOffline_Events(); })
          .OpFn("WaitForInit", [](Component& c) { c.StartRoutine(static_cast<AdsManager&>(c).WaitForInit()); })
          .OpText("ShowInterstitial",
                  [](Component& c, const std::string& s) {
                    // Text arguments are read by position: 0 is the ad index, 1 the reload flag, 2
                    // the placement name. Callbacks can't be written as text, so they are passed
                    // as null.
                    const TextArgs a(s);
                    static_cast<AdsManager&>(c).ShowInterstitial(a.Int(0, -1), a.Bool(1, true), nullptr, nullptr,
                                                                 nullptr, a.Word(2));
                  })
          .OpText("ShowRewarded",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdsManager&>(c).ShowRewarded(a.Int(0, -1), a.Bool(1, true), nullptr, nullptr, nullptr,
                                                             nullptr);
                  })
          .OpFn("Show_AppOpen", [](Component& c) { static_cast<AdsManager&>(c).Show_AppOpen(AD_TYPE::ADMOB, nullptr); })
          .OpText("Show_Interstitial",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdsManager&>(c).Show_Interstitial(AD_TYPE::ADMOB, a.Int(0, -1), a.Bool(1, true),
                                                                  nullptr, nullptr, nullptr, a.Word(2));
                  })
          .OpText("Show_Rewarded",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdsManager&>(c).Show_Rewarded(AD_TYPE::ADMOB, a.Int(0, -1), a.Bool(1, true), nullptr,
                                                              nullptr, nullptr, nullptr, a.Word(2));
                  })
          .OpText("LoadAppOpen",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdsManager&>(c).LoadAppOpen(AD_TYPE::ADMOB, a.Int(0, -1), a.Bool(1, true));
                  })
          .FieldGetter(
              "CheckCanShowAd",
              [](Component& c) { return FieldValue(static_cast<AdsManager&>(c).CheckCanShowAd(AD_TYPE::ADMOB)); })
          .FieldGetter(
              "CanShow_Main_Ads",
              [](Component& c) { return FieldValue(static_cast<AdsManager&>(c).CanShow_Main_Ads(AD_TYPE::ADMOB)); })
          .FieldGetter("Check_Interstitial_Available",
                       [](Component& c) {
                         // A getter takes no arguments, so it asks about ADMOB and not about the
                         // network configured in Interstitial_Type.
                         return FieldValue(static_cast<AdsManager&>(c).Check_Interstitial_Available(AD_TYPE::ADMOB));
                       })
          .FieldGetter(
              "IsRewardedAvailable",
              [](Component& c) { return FieldValue(static_cast<AdsManager&>(c).IsRewardedAvailable(AD_TYPE::ADMOB)); })
          .FieldGetter("Check_Rewarded_Available",
                       [](Component& c) {
                         return FieldValue(static_cast<AdsManager&>(c).Check_Rewarded_Available(AD_TYPE::ADMOB));
                       })
          .FieldGetter(
              "IsAppOpenAvailable",
              [](Component& c) { return FieldValue(static_cast<AdsManager&>(c).IsAppOpenAvailable(AD_TYPE::ADMOB)); })
          .FieldGetter("IsInterstitialAvailable",
                       [](Component& c) {
                         return FieldValue(static_cast<AdsManager&>(c).IsInterstitialAvailable(AD_TYPE::ADMOB, -1));
                       })
          .FieldGetter("IsBannerAvailable",
                       [](Component& c) {
                         return FieldValue(static_cast<AdsManager&>(c).IsBannerAvailable(AD_TYPE::ADMOB, -1));
                       })
          .OpText("ToggleBannerAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdsManager&>(c).ToggleBannerAd(AD_TYPE::ADMOB, a.Int(0, -1), a.Bool(1, true));
                  })
          .OpText("LogEvent", [](Component&, const std::string& s) { AdsManager::LogEvent(s); })
          .OpText("DelayedCall", [](Component& c, const std::string& s) {
            // With a null action, only the waits and the hiding of the overlay at the end are left
            // of the routine.
            c.StartRoutine(static_cast<AdsManager&>(c).DelayedCall(TextArgs(s).Float(0, 0.0f), nullptr));
          });
  return &bindings;
}

// The first facade to wake claims Instance and is kept across scene loads. A later one only sets
// duplicate_, which makes Start and OnApplicationPause return early, so app-open ads are not
// loaded or shown twice.
void AdsManager::Awake() {
  if (Instance && Instance.Get() != this) {
    duplicate_ = true;
    return;
  }
  Instance = this;
  engine().DontDestroyOnLoad(gameObject());
}

void AdsManager::Start() {
  if (duplicate_) return;
  StartRoutine(AppOpenStartUp());
}

void AdsManager::OnDestroy() {
  // Only the owner clears Instance; destroying a duplicate must leave the surviving facade
  // reachable.
  if (Instance.Get() == this) Instance.Reset();
}

// A missing FirebaseManager counts as switched off, so interstitial and rewarded requests are
// dropped until remote configuration is there.
bool AdsManager::AllAdsOn() {
  const FirebaseManager* remote = FirebaseManager::Main;
  return remote && remote->GetBool("AllAds");
}

void AdsManager::LogEvent(const std::string& name) { Analytics::LogEvent(name); }

// --- Interstitial ---------------------------------------------------------------

void AdsManager::ShowInterstitial(int adIndex, bool reload, Action onAdOpen, Action onAdClose, Action onViewFail,
                                  const std::string& placementName) {
  (void)placementName;
  // The switch comes before any logging, so requests made while ads are off leave no events.
  if (!AllAdsOn()) return;
  LogEvent("interstitial_call");
  // One usable network is enough to go on. Past this point the ad manager can show ads, but
  // nothing says yet that one is loaded.
  if (!CheckCanShowAd(Interstitial_Type.Main_Ad) && !CheckCanShowAd(Interstitial_Type.Fallback_Ad)) {
    LogEvent("offline_interstitial_call");
    return;
  }
  LogEvent("online_interstitial_call");
  LogEvent(AllAdsController::interstitialStateBeforeAdCall);

  // The closures run later, after the overlay wait or a failed show, so they hold a Ref and test
  // it on each use instead of capturing this.
  const Ref<AdsManager> self(this);
  Action path;
  // Availability decides the path now, before the overlay wait, and is not asked again when the
  // path runs. A main ad that has failed by then is covered by the retry below.
  if (IsInterstitialAvailable(Interstitial_Type.Main_Ad, -1)) {
    path = [self, adIndex, reload, onAdOpen, onAdClose, onViewFail] {
      AdsManager* facade = self.Get();
      if (!facade) return;
      // The retry is given the plain onViewFail, not the combined one, so a failing fallback ends
      // the chain after two attempts instead of starting another.
      const Action retry = [self, adIndex, reload, onAdOpen, onAdClose, onViewFail] {
        if (AdsManager* f = self.Get()) {
          f->Show_Interstitial(f->Interstitial_Type.Fallback_Ad, adIndex, reload, onAdOpen, onAdClose, onViewFail,
                               "viewfail_fallback");
        }
      };
      facade->Show_Interstitial(facade->Interstitial_Type.Main_Ad, adIndex, reload, onAdOpen, onAdClose,
                                Combine(onViewFail, retry), "main_interstitial");
    };
  } else if (IsInterstitialAvailable(Interstitial_Type.Fallback_Ad, -1)) {
    // The fallback network is already the last choice, so this path adds no retry.
    path = [self, adIndex, reload, onAdOpen, onAdClose, onViewFail] {
      if (AdsManager* f = self.Get()) {
        f->Show_Interstitial(f->Interstitial_Type.Fallback_Ad, adIndex, reload, onAdOpen, onAdClose, onViewFail,
                             "fallback_interstitial");
      }
    };
  } else {
    // Nothing is scheduled on this branch, so the overlay is hidden here and not at the end of
    // DelayedCall.
    AdloadingDisable();
    LogEvent("fallback_interstitial_not_available");
    return;
  }
  ScheduleShow(std::move(path));
}

// Keeps at most one show pending. A new request stops the previous routine; if that was still in
// its first wait, its ad is never shown. With the default 1 s wait and 2 s tail, requests at 0 s
// and 0.5 s give one ad at about 1.5 s, and the overlay goes at about 3.5 s.
void AdsManager::ScheduleShow(Action path) {
  AdloadingEnable();
  // Stopping the old routine also cancels its hiding of the overlay, which would otherwise uncover
  // the screen in the middle of the new request's wait.
  if (adLoadingRoutine) StopRoutine(adLoadingRoutine);
  adLoadingRoutine = StartRoutine(DelayedCall(adLoadingWait, std::move(path)));
}

void AdsManager::Show_Interstitial(AD_TYPE network, int adIndex, bool reload, Action onAdOpen, Action onAdClose,
                                   Action onViewFail, const std::string& FirebaseKey) {
  // Logged before the network and manager checks, so "_call" counts attempts, including those that
  // go no further.
  if (!FirebaseKey.empty()) LogEvent(FirebaseKey + "_call");
  if (!IsAdMob(network)) return;
  AdManager* manager = Network();
  if (!manager) return;
  Action open = onAdOpen;
  if (!FirebaseKey.empty()) {
    // Opening logs two events, the keyed one and the common "interstitial_showed", so it has its
    // own closure instead of using Then.
    open = [onAdOpen, name = FirebaseKey + "_showed"] {
      RunAction(onAdOpen);
      LogEvent(name);
      LogEvent("interstitial_showed");
    };
  }
  manager->DisplayInterstitialAd(adIndex, reload, std::move(open), Then(std::move(onAdClose), FirebaseKey, "_close"),
                                 nullptr, Then(std::move(onViewFail), FirebaseKey, "_failed"));
}

// --- Rewarded -------------------------------------------------------------------

bool AdsManager::WouldShowRewarded() const {
  // Applies the same gates and availability tests as ShowRewarded, but logs nothing and starts
  // nothing. A change to the conditions there has to be made here too, or callers get a wrong
  // forecast.
  if (!AllAdsOn()) return false;
  if (!CheckCanShowAd(RVD_Type.Main_Ad) && !CheckCanShowAd(Interstitial_Type.Fallback_Ad)) return false;
  return IsRewardedAvailable(RVD_Type.Main_Ad) || IsRewardedInterstitialAvailable(RVD_Type.Main_Ad) ||
         IsInterstitialAvailable(Interstitial_Type.Main_Ad, -1) ||
         IsInterstitialAvailable(Interstitial_Type.Fallback_Ad, -1);
}

void AdsManager::ShowRewarded(int adIndex, bool reload, Action onViewSuccess, Action onAdClose, Action onViewFail,
                              Action onRewardGranted) {
  if (!AllAdsOn()) return;
  // Click events are logged before the network checks, so presses made offline are counted as
  // well.
  RVD_OnlineOffline_Events();
  LogEvent("rewarded_click");
  const bool canFallback = CheckCanShowAd(Interstitial_Type.Fallback_Ad);
  if (!CheckCanShowAd(RVD_Type.Main_Ad) && !canFallback) {
    LogEvent("offline_rewarded_click");
    return;
  }
  LogEvent("online_rewarded_click");
  LogEvent(AllAdsController::rewardedStateBeforeAdCall);

  // The interstitial that stands in for a missing video grants on its close.
  const Ref<AdsManager> self(this);
  // Going through ShowInterstitial brings its own checks, main and fallback choice, and overlay.
  // onViewSuccess takes the place of the open callback, and the reward is joined to the close. If
  // that request is dropped, neither runs and no reward is given.
  const Action substitute = [self, adIndex, reload, onViewSuccess, onAdClose, onViewFail, onRewardGranted] {
    if (AdsManager* f = self.Get()) {
      f->ShowInterstitial(adIndex, reload, onViewSuccess, Combine(onAdClose, onRewardGranted), onViewFail, "default");
    }
  };
  if (IsRewardedAvailable(RVD_Type.Main_Ad)) {
    // A video is shown at once, without the overlay. If it fails to show, the substitute follows
    // the caller's onViewFail as a second chance to earn the reward.
    Show_Rewarded(RVD_Type.Main_Ad, adIndex, reload, onViewSuccess, onAdClose, Combine(onViewFail, substitute),
                  onRewardGranted, "main_rewarded");
    return;
  }
  // No video, but a rewarded interstitial: it earns the reward as a video
  // would, and a plain interstitial still stands in when it fails to show.
  if (IsRewardedInterstitialAvailable(RVD_Type.Main_Ad)) {
    Show_RewardedInterstitial(RVD_Type.Main_Ad, adIndex, reload, onViewSuccess, onAdClose,
                              Combine(onViewFail, substitute), onRewardGranted, "main_rewarded_interstitial");
    return;
  }
  if (IsInterstitialAvailable(Interstitial_Type.Main_Ad, -1) ||
      IsInterstitialAvailable(Interstitial_Type.Fallback_Ad, -1)) {
    // Either network will do here, because ShowInterstitial makes the choice between them again
    // itself.
    substitute();
    return;
  }
  // Nothing could be shown, so only the event is logged; none of the caller's actions run.
  if (canFallback) LogEvent("fallback_rewarded_not_available");
}

// Makes one attempt on one network; choosing a substitute is left to the caller through
// onViewFail. The bare key marks the request, "_showed" follows onViewSuccess, and onRewardGranted
// is passed on without an event of its own.
void AdsManager::Show_Rewarded(AD_TYPE network, int adIndex, bool reload, Action onViewSuccess, Action onAdClose,
                               Action onViewFail, Action onRewardGranted, const std::string& FirebaseKey) {
  if (!FirebaseKey.empty()) LogEvent(FirebaseKey);
  if (!IsAdMob(network)) return;
  AdManager* manager = Network();
  if (!manager) return;
  manager->DisplayRewardedAd(adIndex, reload, nullptr, Then(std::move(onAdClose), FirebaseKey, "_close"),
                             Then(std::move(onViewSuccess), FirebaseKey, "_showed"),
                             Then(std::move(onViewFail), FirebaseKey, "_failed"), std::move(onRewardGranted));
}

// Wires callbacks and events exactly as Show_Rewarded does and differs only in the display call,
// so the two should be changed together.
void AdsManager::Show_RewardedInterstitial(AD_TYPE network, int adIndex, bool reload, Action onViewSuccess,
                                           Action onAdClose, Action onViewFail, Action onRewardGranted,
                                           const std::string& FirebaseKey) {
  if (!FirebaseKey.empty()) LogEvent(FirebaseKey);
  if (!IsAdMob(network)) return;
  AdManager* manager = Network();
  if (!manager) return;
  manager->DisplayRewardedInterstitialAd(adIndex, reload, nullptr, Then(std::move(onAdClose), FirebaseKey, "_close"),
                                         Then(std::move(onViewSuccess), FirebaseKey, "_showed"),
                                         Then(std::move(onViewFail), FirebaseKey, "_failed"),
                                         std::move(onRewardGranted));
}

void AdsManager::InstantRewarded(int adIndex, Action onAdClose, Action onViewFail, Action onRewardGranted) {
  if (!AllAdsOn()) return;
  const std::string key = "instant_rewarded";
  LogEvent(key);
  // Only the main rewarded network is tried. The request event is already logged by now, so it
  // counts presses that end here too.
  if (!IsAdMob(RVD_Type.Main_Ad)) return;
  AdManager* manager = Network();
  if (!manager) return;
  // onViewFail fills two slots, bare for one and wrapped with the "_failed" event for the other.
  // It is therefore copied both times: moving it could leave the other slot empty, as the order in
  // which arguments are evaluated is not fixed.
  manager->InstantRewardedAd(adIndex, nullptr, nullptr, onViewFail, nullptr, Then(std::move(onAdClose), key, "_close"),
                             Then(nullptr, key, "_showed"), Then(onViewFail, key, "_failed"),
                             std::move(onRewardGranted));
}

// An online press always logs the online event, but the "Unq" event only once per window. With
// EventTimerVal at 3 s, presses at 0, 1 and 4 s log three online events and two unique ones, at 0
// and 4 s.
void AdsManager::RVD_OnlineOffline_Events() {
  const ConnectionDetector* detector = ConnectionDetector::Main;
  // Without a detector the press is counted as offline.
  if (!detector || !detector->Available()) {
    LogEvent("Game_RVD_Offline_Click");
    return;
  }
  LogEvent("Game_RVD_Online_Click");
  // The flag is true while a window is running, so presses within it stop here and don't restart
  // the timer.
  if (IsEventTimerDeactive) return;
  LogEvent("Game_RVD_Online_Unq_Click");
  StartEventTimer();
}

void AdsManager::StartEventTimer() {
  // Set before the routine starts, so a second press finds the window already open and can't start
  // another EventWindow on the same timer.
  IsEventTimerDeactive = true;
  EventTimer = 0.0f;
  StartRoutine(EventWindow());
}

// Adds up frame times until EventTimerVal is reached, then lets the next press count as unique.
// With 0.5 s frames and a 3 s window, the sixth addition reaches 3.0 and the loop ends one frame
// later. A zero or negative EventTimerVal skips the loop.
Routine AdsManager::EventWindow() {
  while (EventTimer < EventTimerVal) {
    EventTimer += static_cast<float>(engine().clock().DeltaTime());
    co_await NextFrame();
  }
  IsEventTimerDeactive = false;
}

// --- App open -------------------------------------------------------------------

void AdsManager::Show_AppOpen(Action unused, Action onAdClose) {
  (void)unused;
  if (!CanShowAppOpen()) return;
  const Ref<AdsManager> self(this);
  AD_TYPE network = Appopen_Type.Main_Ad;
  if (IsAppOpenAvailable(Appopen_Type.Main_Ad)) {
    Log::Info("Main AppOpen Available");
  } else if (IsAppOpenAvailable(Appopen_Type.Fallback_Ad)) {
    Log::Info("Fallback AppOpen Available");
    network = Appopen_Type.Fallback_Ad;
  } else {
    Log::Warning("App Open Not Available");
    return;
  }
  // The network picked above is captured by value, so the delayed show uses the one whose ad was
  // found ready, even if Appopen_Type changes during the wait.
  ScheduleShow([self, network, onAdClose] {
    if (AdsManager* f = self.Get()) f->Show_AppOpen(network, onAdClose);
  });
  // Runs as soon as the show is scheduled, so the banner is switched off during the overlay wait,
  // before the app-open ad appears.
  ToggleBannerAd(Banner_Type.Main_Ad, -1, false);
}

// The direct show, without an availability test or overlay; the other overload does both before it
// gets here. Only the close callback is forwarded.
void AdsManager::Show_AppOpen(AD_TYPE network, Action onAdClose) {
  if (!IsAdMob(network)) return;
  Log::Info("Appopen Called from Admob");
  if (AdManager* manager = Network())
    manager->ShowAppopenAd(-1, nullptr, nullptr, nullptr, nullptr, std::move(onAdClose));
}

void AdsManager::LoadAppOpen(AD_TYPE network, int adIndex, bool reload) {
  // Returns at once. The load happens in the routine, and its outcome is not reported to the
  // caller.
  StartRoutine(LoadAppOpenRoutine(network, adIndex, reload));
}

Routine AdsManager::LoadAppOpenRoutine(AD_TYPE network, int adIndex, bool reload) {
  if (!IsAdMob(network)) {
    co_await NextFrame();
    co_return;
  }
  WaitUntil initialised(NetworkInitialised);
  co_await initialised;
  // The manager is fetched after the wait and tested again, since the static pointer may have
  // changed while the routine was suspended.
  if (AdManager* manager = Network()) {
    manager->LoadAppOpenAd(
        adIndex, reload, nullptr, nullptr, nullptr, [] {}, [] {}, nullptr, [] { Log::Info("Admob View Failed"); });
  }
}

// Loads app-open ads in stages once remote data is in. Without the splash option, the main network
// loads 5 s later and the fallback 7 s after that, at 12 s; with it, both loads are requested
// straight away.
Routine AdsManager::AppOpenStartUp() {
  WaitUntil remoteLoaded(RemoteReady);
  co_await remoteLoaded;
  // AllAdsOn reads remote data, so this test has to follow the wait. It is made once: switching
  // ads off later does not cancel loads still waiting their turn.
  if (!AllAdsOn() || !AllAdsController::AppOpenAd()) co_return;
  const bool splash = AllAdsController::SplashAppOpen();
  if (!splash) {
    WaitForSeconds beforeMain(kAppOpenLoadDelay);
    co_await beforeMain;
  }
  LoadAppOpen(Appopen_Type.Main_Ad, -1, true);
  // With the same network in both places, a second load would only repeat the first. This is the
  // case for a default AD_Type, where both are ADMOB.
  if (Appopen_Type.Main_Ad == Appopen_Type.Fallback_Ad) co_return;
  if (!splash) {
    WaitForSeconds beforeFallback(kSplashFallbackDelay);
    co_await beforeFallback;
  }
  LoadAppOpen(Appopen_Type.Fallback_Ad, -1, true);
}

// Called for both directions of the change; only the return to the app, with paused false, can
// lead to an ad.
void AdsManager::OnApplicationPause(bool paused) {
  if (duplicate_) return;
  if (!RemoteReady() || !AllAdsController::AppOpenAd()) return;
  if (!AllAdsController::InterstitialTimerAdShouldShow || paused) return;
  AllAdsController* controller = AllAdsController::instance.Get();
  // Only an existing controller with its flag set blocks the ad; a missing controller does not.
  if (controller && controller->app_state_change_check) return;
  // nullptr can't convert to AD_TYPE, so this selects the overload that checks availability and
  // uses the overlay. RestartInterval is called now, and the action it returns is what runs on
  // close.
  Show_AppOpen(nullptr, AllAdsController::RestartInterval(controller));
}

// --- Queries and banners --------------------------------------------------------

bool AdsManager::CheckCanShowAd(AD_TYPE network) const {
  const AdManager* manager = Network();
  // The shape shared by the network queries below: another network or a missing manager answers
  // false, and the manager is asked only after both tests pass.
  return IsAdMob(network) && manager && manager->CanShowAd();
}

bool AdsManager::CanShow_Main_Ads(AD_TYPE network) const { return CheckCanShowAd(network); }

// Looks at the main interstitial network alone, so it can be false while ShowInterstitial would
// still go on with the fallback.
bool AdsManager::CanShow_Ads() const { return CheckCanShowAd(Interstitial_Type.Main_Ad); }

bool AdsManager::IsInterstitialAvailable(AD_TYPE network, int adIndex) const {
  const AdManager* manager = Network();
  return IsAdMob(network) && manager && manager->IsInterstitialAvailable(adIndex);
}

bool AdsManager::Check_Interstitial_Available(AD_TYPE network) const { return IsInterstitialAvailable(network, -1); }

bool AdsManager::Check_Any_Interstitial_Available() const {
  return IsInterstitialAvailable(Interstitial_Type.Main_Ad, -1) ||
         IsInterstitialAvailable(Interstitial_Type.Fallback_Ad, -1);
}

bool AdsManager::IsRewardedAvailable(AD_TYPE network) const {
  const AdManager* manager = Network();
  return IsAdMob(network) && manager && manager->IsRewardedAvailable(-1);
}

bool AdsManager::Check_Rewarded_Available(AD_TYPE network) const { return IsRewardedAvailable(network); }

bool AdsManager::Check_Rewarded_Available() const {
  // Counts the fallback rewarded network too, which ShowRewarded does not try. To learn whether a
  // rewarded request would go through, use WouldShowRewarded.
  return IsRewardedAvailable(RVD_Type.Main_Ad) || IsRewardedAvailable(RVD_Type.Fallback_Ad);
}

bool AdsManager::IsRewardedInterstitialAvailable(AD_TYPE network) const {
  const AdManager* manager = Network();
  return IsAdMob(network) && manager && manager->IsRewardedInterstitialAvailable(-1);
}

bool AdsManager::IsAppOpenAvailable(AD_TYPE network) const {
  const AdManager* manager = Network();
  return IsAdMob(network) && manager && manager->IsAppOpenAvailable(-1);
}

bool AdsManager::CanShowAppOpen() const {
  const AdManager* manager = Network();
  // Takes no network, so Show_AppOpen uses it as a general gate before asking each network for a
  // loaded ad.
  return manager && manager->CanShowAppOpenAd();
}

bool AdsManager::IsBannerAvailable(AD_TYPE network, int adIndex) const {
  const AdManager* manager = Network();
  return IsAdMob(network) && manager && manager->IsBannerAvailable(adIndex);
}

void AdsManager::ToggleBannerAd(AD_TYPE network, int adIndex, bool show) {
  AdManager* manager = Network();
  if (IsAdMob(network) && manager) manager->ToggleBannerAd(adIndex, show);
}

// --- Overlay --------------------------------------------------------------------

void AdsManager::AdloadingEnable() {
  // An overlay that is not set is skipped, so shows still run without one.
  if (GameObject* overlay = adLoading.Get()) overlay->SetActive(true);
}

void AdsManager::AdloadingDisable() {
  if (GameObject* overlay = adLoading.Get()) overlay->SetActive(false);
}

// Counts in real time, so a game paused through its time scale does not hold up the ad. The
// overlay is hidden 2 s after the action whether or not an ad appeared. Stopping the routine early
// skips whatever is left, including the hiding.
Routine AdsManager::DelayedCall(float wait, Action action) {
  WaitForSecondsRealtime beforeShow(wait);
  co_await beforeShow;
  RunAction(action);
  WaitForSecondsRealtime tail(kOverlayTailSeconds);
  co_await tail;
  AdloadingDisable();
}

Routine AdsManager::WaitForInit() {
  if (!IsAdMob(Banner_Type.Main_Ad)) {
    co_await NextFrame();
    co_return;
  }
  // With no ad manager this never completes, because NetworkInitialised stays false; a caller
  // waiting on the routine waits as long.
  WaitUntil initialised(NetworkInitialised);
  co_await initialised;
}

}  // namespace stunt
