/*
 * Decides whether an ad may play and hands allowed requests to the AdsManager facade, combining
 * remote flags, exclusion lists and a timed gate. A named placement checks its rule, goes through
 * ShowInterstitial, and the close action shuts the gate until IntervalWait opens it again.
 * Full-screen open and close notices reach the live controller through a listener, and with
 * mrecBannerRequested they decide which banner is visible. Awake has to claim the static instance
 * before those notices have anywhere to go. Waits run as routines that poll shared flags, and a
 * missing remote service makes every flag read as off.
 */
#include "ad_policy/all_ads_controller.h"

#include <memory>
#include <string>
#include <utility>

#include "ad_policy/ads_manager.h"
#include "ad_policy/exclusion_list.h"
#include "ads/ad_manager.h"
#include "ads/connection_detector.h"
#include "ads/full_screen_ad_listener.h"
#include "analytics/analytics.h"
#include "analytics/firebase_manager.h"
#include "platform/device/device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "progress/pref_keys.h"

namespace stunt {

Ref<AllAdsController> AllAdsController::instance;
std::string AllAdsController::interstitialStateBeforeAdCall = "default_interstitial_state";
std::string AllAdsController::rewardedStateBeforeAdCall = "default_rewarded_state";
bool AllAdsController::InterstitialTimerAdShouldShow = true;
bool AllAdsController::rewardedWatched = false;
RoutineHandle AllAdsController::intervalWait_;

namespace {

// Puts each static member defined above back to its starting value. The bool exists so that Add
// runs during static initialisation. A static added to the class needs a line here too, or its old
// value survives a reset.
const bool kResetStatics = ResetRegistry::Add([] {
  AllAdsController::instance.Reset();
  AllAdsController::interstitialStateBeforeAdCall = "default_interstitial_state";
  AllAdsController::rewardedStateBeforeAdCall = "default_rewarded_state";
  AllAdsController::InterstitialTimerAdShouldShow = true;
  AllAdsController::rewardedWatched = false;
  AllAdsController::intervalWait_ = {};
});

// The full-screen ad units below this layer reach the live controller
// through this listener, registered while a controller is the instance.
class PlacementListener : public FullScreenAdListener {
 public:
  // A notice that arrives while no controller is the instance is dropped, for example after one is
  // destroyed and before the next one's Awake.
  void OnFullScreenAdOpened() override {
    if (AllAdsController* controller = AllAdsController::instance.Get()) controller->OnFullScreenAdOpened();
  }
  void OnFullScreenAdClosed() override {
    if (AllAdsController* controller = AllAdsController::instance.Get()) controller->OnFullScreenAdClosed();
  }
};

// One object serves successive controllers. Register and Unregister both receive its address, so
// it has static lifetime rather than belonging to a controller.
PlacementListener placementListener;

// Looked up at each call because Main may be null. The two helpers below turn null into false or
// empty text, so callers need no check of their own.
const FirebaseManager* Remote() { return FirebaseManager::Main; }
bool RemoteBool(const char* key) { return Remote() && Remote()->GetBool(key); }
std::string RemoteString(const std::string& key) { return Remote() ? Remote()->GetString(key) : std::string(); }
AdsManager* Facade() { return AdsManager::Instance.Get(); }

// A missing detector counts as offline, so callers can't tell "no network" from "detector not
// there yet".
bool Online() {
  const ConnectionDetector* detector = ConnectionDetector::Main;
  return detector && detector->Available();
}

// The limit is exclusive: a device with exactly belowMb megabytes falls into the next band.
struct MemoryBand {
  int belowMb;
  const char* event;
};

// Must stay in ascending order, because MemoryEvent returns the first band whose limit lies above
// the reading.
constexpr MemoryBand kMemoryBands[] = {
    {1300, "device_memory_1gb"},   {1700, "device_memory_1_5gb"}, {2200, "device_memory_2gb"},
    {2700, "device_memory_2_5gb"}, {3200, "device_memory_3gb"},   {3700, "device_memory_3_5gb"},
    {4200, "device_memory_4gb"},   {6200, "device_memory_6gb"},   {8200, "device_memory_8gb"},
    {12300, "device_memory_12gb"},
};

// With 3000 MB the limits 1300 to 2700 are passed over and 3000 < 3200 gives device_memory_3gb. A
// reading of 12300 or more matches no band and takes the last return.
const char* MemoryEvent(int mb) {
  for (const MemoryBand& band : kMemoryBands) {
    if (mb < band.belowMb) return band.event;
  }
  return "device_memory_16gb";
}

}  // namespace

const ClassBindings* AllAdsController::GetBindings() const {
  using Self = AllAdsController;
  // Built on the first call and shared by all controllers. The two ShowBanner overloads need a
  // cast to pick one, and methods that return a Routine are wrapped so that the result goes to
  // StartRoutine.
  static const ClassBindings bindings =
      ClassBindings("AllAdsController")
          .Op("Setting_Interstitial", &Self::Setting_Interstitial)
          .Op("Home_Interstitial", &Self::Home_Interstitial)
          .Op("ShopBack_Interstitial", &Self::ShopBack_Interstitial)
          .Op("LevelWin_Interstitial", &Self::LevelWin_Interstitial)
          .Op("LevelPause_Interstitial", &Self::LevelPause_Interstitial)
          .Op("LevelFail_Interstitial", &Self::LevelFail_Interstitial)
          .Op("ShowAppOpen", &Self::ShowAppOpen)
          .Op("InterstitialTimerAdStart", &Self::InterstitialTimerAdStart)
          .Op("ShowBanner", static_cast<void (Self::*)()>(&Self::ShowBanner))
          .Op("ShowBanner", static_cast<void (Self::*)(int)>(&Self::ShowBanner))
          .Op("HideBanner", &Self::HideBanner)
          .Op("ShowMrecBanner", &Self::ShowMrecBanner)
          .Op("HideMrecBanner", &Self::HideMrecBanner)
          .Op("HideMrecBannerImmediate", &Self::HideMrecBannerImmediate)
          .Op("ShowNativeAd", &Self::ShowNativeAd)
          .Op("HideNativeAd", &Self::HideNativeAd)
          .Op("CheckForConnection", &Self::CheckForConnection)
          .Op("NoInternetCheck", &Self::NoInternetCheck)
          .Op("Check_app_state_change_bool", &Self::Check_app_state_change_bool)
          .Op("Revert_app_state_change_bool", &Self::Revert_app_state_change_bool)
          .Field("noInternetPanel", &Self::noInternetPanel)
          .Field("timerOnStart", &Self::timerOnStart)
          .Field("internetOff", &Self::internetOff)
          .Field("fullScreenAdShowing", &Self::fullScreenAdShowing)
          .Field("mrecBannerRequested", &Self::mrecBannerRequested)
          .Field("app_state_change_check", &Self::app_state_change_check)
          .Field("timeFinished", &Self::timeFinished)
          .FieldGetter("InterstitialTimerAdShouldShow",
                       [](Component&) { return FieldValue(AllAdsController::InterstitialTimerAdShouldShow); })
          .Static("interstitialStateBeforeAdCall", &AllAdsController::interstitialStateBeforeAdCall)
          .Static("rewardedStateBeforeAdCall", &AllAdsController::rewardedStateBeforeAdCall)
          .Static("instance", &AllAdsController::instance)
          .Field("notInternetCalled", &AllAdsController::notInternetCalled)
          .Field("InterstialAdRoutine", &AllAdsController::InterstialAdRoutine)
          .StaticQuery("AppOpenAd", &AllAdsController::AppOpenAd)
          .StaticQuery("SplashAppOpen", &AllAdsController::SplashAppOpen)
          .StaticQuery("SplashInterstitial", &AllAdsController::SplashInterstitial)
          .StaticQuery("HomeSettingsAd", &AllAdsController::HomeSettingsAd)
          .StaticQuery("ShopBackAd", &AllAdsController::ShopBackAd)
          .StaticQuery("LevelWinAd", &AllAdsController::LevelWinAd)
          .StaticQuery("PauseAd", &AllAdsController::PauseAd)
          .StaticQuery("LevelFailAd", &AllAdsController::LevelFailAd)
          .StaticQuery("InterstitialTimeControl", &AllAdsController::InterstitialTimeControl)
          .StaticQuery("InterstitialTime", &AllAdsController::InterstitialTime)
          .StaticQuery("Sessions", &AllAdsController::Sessions)
          .StaticQuery("ram", &AllAdsController::ram)
          .OpFn("ShowInterstitial", [](Component& c) { static_cast<AllAdsController&>(c).ShowInterstitial(); })
          .OpFn("WaitForAdLoading",
                [](Component& c) { c.StartRoutine(static_cast<AllAdsController&>(c).WaitForAdLoading()); })
          .OpFn("OnFullScreenAdOpened", [](Component& c) { static_cast<AllAdsController&>(c).OnFullScreenAdOpened(); })
          .OpFn("OnFullScreenAdClosed", [](Component& c) { static_cast<AllAdsController&>(c).OnFullScreenAdClosed(); })
          .OpFn("TimeOutCheck", [](Component& c) { c.StartRoutine(static_cast<AllAdsController&>(c).TimeOutCheck()); })
          .OpText("SessionsExclude",
                  [](Component&, const std::string& s) { (void)AllAdsController::SessionsExclude(s); })
          .OpText("ExcludeLevel",
                  [](Component&, const std::string& s) {
                    // The text carries the arguments in order: remote key, pref key, then the
                    // Incremented flag.
                    const TextArgs a(s);
                    (void)AllAdsController::ExcludeLevel(a.Word(0), a.Word(1), a.Bool(2, false));
                  })
          .OpText("LevelFailCount",
                  [](Component&, const std::string& s) {
                    const TextArgs a(s);
                    (void)AllAdsController::LevelFailCount(a.Word(0), a.Int(1, 0));
                  })
          .OpFn("ShowRewarded", [](Component& c) { static_cast<AllAdsController&>(c).ShowRewarded(nullptr); })
          .OpIntFn("OpenInternet", [](Component& c, int i) { static_cast<AllAdsController&>(c).OpenInternet(i != 0); });
  return &bindings;
}

// A second controller returns before Register, so the listener is registered once and matches the
// single Unregister in OnDestroy.
void AllAdsController::Awake() {
  if (instance) return;
  instance = this;
  FullScreenAdListener::Register(&placementListener);
}

// With timerOnStart set, and the remote timer on, the scene begins with the gate closed, and a
// wait carried over from an earlier scene is replaced by a full new one.
void AllAdsController::Start() {
  LogDeviceEvents();
  StartRoutine(SessionEvents());
  ShowBanner();
  if (timerOnStart) InterstitialTimerAdStart();
}

// Only the controller that holds the instance cleans up. A surplus one being destroyed must not
// unregister the listener that the live one depends on.
void AllAdsController::OnDestroy() {
  if (instance.Get() != this) return;
  instance.Reset();
  FullScreenAdListener::Unregister(&placementListener);
}

// --- Rules ----------------------------------------------------------------------

bool AllAdsController::AppOpenAd() { return RemoteBool("AppOpenAd") && !SessionsExclude("AppOpenAdSessionExclude"); }

// Shares its session list with SplashInterstitial, so excluding a session there turns off both
// splash ads.
bool AllAdsController::SplashAppOpen() {
  return RemoteBool("SplashAppOpen") && !SessionsExclude("SplashAdSessionExclude");
}

bool AllAdsController::SplashInterstitial() {
  return RemoteBool("SplashInterstitial") && !SessionsExclude("SplashAdSessionExclude");
}

// Governs both the settings and the home placement; they can't be switched separately.
bool AllAdsController::HomeSettingsAd() {
  return RemoteBool("HomeSettingsAd") && !SessionsExclude("HomeSettingsAdSessionExclude");
}

bool AllAdsController::ShopBackAd() { return RemoteBool("ShopBackAd"); }

// Passes true, so the list is matched against the stored level minus one. The pause and fail rules
// match the stored level itself.
bool AllAdsController::LevelWinAd() {
  return RemoteBool("LevelWinAd") && !ExcludeLevel("LevelWinAdExclude", PrefKeys::Level, true);
}

bool AllAdsController::PauseAd() {
  return RemoteBool("PauseAd") && !ExcludeLevel("PausedAdLevelExclude", PrefKeys::Level, false);
}

bool AllAdsController::LevelFailAd() {
  return RemoteBool("LevelFailAd") && !ExcludeLevel("LeveFailAdExclude", PrefKeys::Level, false);
}

bool AllAdsController::InterstitialTimeControl() { return RemoteBool("Interstitial_timer"); }

// Seconds. The 0 for a missing service never starts a wait, since InterstitialTimeControl is false
// in that case as well.
int64_t AllAdsController::InterstitialTime() { return Remote() ? Remote()->GetLong("Interstitial_time") : 0; }

// A missing pref counts as session 1, so a list that names 1 also covers a first run with nothing
// stored.
int AllAdsController::Sessions() { return PrefStore::GetInt(PrefKeys::Session, 1); }

int AllAdsController::ram() { return Device::Installed().SystemMemorySizeMb(); }

// True means the session is excluded, which is why the rules above negate it. The key is passed
// along with the text fetched under it.
bool AllAdsController::SessionsExclude(const std::string& remoteKey) {
  return ExclusionList::Contains(remoteKey, RemoteString(remoteKey), Sessions());
}

// Returns true when the level is on the list. With a stored level of 5 and Incremented true, 4 is
// looked up; with Incremented false, 5 is. A missing pref reads as 1, so the incremented form then
// looks up 0. The logging hook is supplied only for the incremented form and is otherwise left
// empty.
bool AllAdsController::ExcludeLevel(const std::string& remoteKey, const std::string& prefKey, bool Incremented) {
  const int level = PrefStore::GetInt(prefKey, 1) - (Incremented ? 1 : 0);
  ExclusionList::PieceHook hook;
  if (Incremented) hook = [](std::string_view piece) { Log::Info("Level No Check: " + std::string(piece)); };
  return ExclusionList::Contains(remoteKey, RemoteString(remoteKey), level, hook);
}

// Matches a count supplied by the caller instead of a stored pref.
bool AllAdsController::LevelFailCount(const std::string& remoteKey, int failCount) {
  return ExclusionList::Contains(remoteKey, RemoteString(remoteKey), failCount);
}

// --- Interstitials --------------------------------------------------------------

void AllAdsController::ShowInterstitial(Action continuation) {
  AdsManager* facade = Facade();
  // Any one of these means no ad will be shown, so the continuation runs here and the caller's
  // flow isn't left hanging.
  if (!facade || !facade->Check_Any_Interstitial_Available() || !InterstitialTimerAdShouldShow) {
    RunAction(continuation);
    return;
  }
  // The close action joins the continuation with the interval restart. The argument after it
  // carries the continuation alone, so that path leaves the gate as it was.
  facade->ShowInterstitial(-1, true, nullptr, Combine(continuation, RestartInterval(this)), continuation, "default");
}

// The action may run long after the scene that asked for the ad is gone, so it captures a Ref
// instead of a raw pointer. If neither the starter nor a live instance exists, the gate stays
// unchanged.
Action AllAdsController::RestartInterval(AllAdsController* controller) {
  const Ref<AllAdsController> starter(controller);
  return [starter] {
    AllAdsController* target = starter.Get();
    if (!target) target = instance.Get();
    if (target) target->InterstitialTimerAdStart();
  };
}

// The log line says that the rule allowed the placement, not that an ad played: ShowInterstitial
// may find nothing ready or the gate closed.
void AllAdsController::PlacementInterstitial(bool allowed, const char* placement) {
  if (!allowed) return;
  ShowInterstitial();
  Log::Info(std::string(placement) + " by " + gameObject()->name());
}

// Reading the flag also clears it. The first caller after it is set gets true and skips its ad;
// the next caller gets false and goes on as usual.
bool AllAdsController::SkipForRewardWatched() {
  if (!rewardedWatched) return false;
  rewardedWatched = false;
  return true;
}

void AllAdsController::Setting_Interstitial() { PlacementInterstitial(HomeSettingsAd(), "Setting_Interstitial"); }

void AllAdsController::Home_Interstitial() { PlacementInterstitial(HomeSettingsAd(), "Home_Interstitial"); }

void AllAdsController::ShopBack_Interstitial() {
  // Checked before the rule, so the skip is used up even when ShopBackAd is off.
  if (SkipForRewardWatched()) return;
  PlacementInterstitial(ShopBackAd(), "ShopBack_Interstitial");
}

void AllAdsController::LevelWin_Interstitial() {
  // Uses the same flag as the shop-back placement; whichever of the two comes first takes the
  // skip.
  if (SkipForRewardWatched()) return;
  PlacementInterstitial(LevelWinAd(), "LevelWin_Interstitial");
}

// Tests the rule here instead of passing it on, so that a refusal is logged. The message also
// appears when the flag is simply off, not just for an excluded level.
void AllAdsController::LevelPause_Interstitial() {
  if (!PauseAd()) {
    Log::Info("Pause Level Excluded");
    return;
  }
  PlacementInterstitial(true, "LevelPause_Interstitial");
}

void AllAdsController::LevelFail_Interstitial() { PlacementInterstitial(LevelFailAd(), "LevelFail_Interstitial"); }

// The outcome lives in a shared Request captured by the callbacks, so it stays valid for reports
// that arrive after this method has returned.
void AllAdsController::ShowRewarded(Action onRewardGranted, Action onNoReward) {
  // One video earns one reward: a network that reports the reward twice for
  // one show must not pay the player twice. The request settles once: paid, or
  // ended without a reward.
  struct Request {
    bool granted = false;
    bool settled = false;
  };
  auto request = std::make_shared<Request>();
  // Does nothing after a grant or an earlier settlement, so several paths may post it and
  // onNoReward still runs at most once.
  const auto noReward = [request, onNoReward] {
    if (request->granted || request->settled) return;
    request->settled = true;
    RunAction(onNoReward);
  };
  AdsManager* facade = Facade();
  if (!facade) {
    // Posted rather than called, so onNoReward doesn't run inside the caller's own ShowRewarded
    // call.
    engine().Post(noReward);
    return;
  }
  // A request the facade drops (ads off, offline, nothing ready) still logs its events there.
  const bool passedOn = facade->WouldShowRewarded();
  // The facade gets a copy and InstantRewarded may get the original. Both share one Request, so a
  // reward from either marks it granted, and a second one from the other is only logged.
  Action once = [request, grant = std::move(onRewardGranted)] {
    if (request->granted) {
      Log::Warning(kSecondRewardWarning);
      return;
    }
    request->granted = true;
    request->settled = true;
    RunAction(grant);
  };
  // Whether anything can play before the facade takes the request.
  const bool videoReady = facade->CanShow_Ads() && (facade->Check_Rewarded_Available() ||
                                                    facade->IsRewardedInterstitialAvailable(facade->RVD_Type.Main_Ad) ||
                                                    facade->Check_Any_Interstitial_Available());
  // A close or failure settles on the next frame, so a reward reported with
  // it (or an interstitial shown in the video's place) lands first.
  Engine* e = &engine();
  // Captures the engine and not the controller, so a close reported after a scene change can still
  // settle the request.
  const Action ended = [e, noReward] { e->Post(noReward); };
  // Without onNoReward there is nobody to tell about a close or failure, so both actions are left
  // null; the reward action is passed either way.
  facade->ShowRewarded(-1, true, nullptr, onNoReward ? ended : nullptr, onNoReward ? ended : nullptr, once);
  AdManager* manager = AdManager::Main;
  if (!videoReady && RemoteBool("AllAds") && manager) {
    // Nothing was there to play: rather than leave the press unanswered, the
    // ad layer's overlay answers it. Online, an instant video loads under the
    // wait indicator and plays when it comes; offline (or with the ad layer
    // not up) the overlay's notice shows, with its Wi-Fi and mobile-data
    // buttons when the device has no network.
    if (Online() && manager->CanShowAd()) {
      // From here the instant video's own close and failure actions settle the request. Falling
      // through to the last line could post noReward while the video is still loading.
      facade->InstantRewarded(kInstantUnit, ended, ended, std::move(once));
      return;
    }
    manager->DisplayRewardedAd(kInstantUnit, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  // Covers a request the facade did not take. The overlay call above gets no callbacks, so a press
  // answered by the notice is also settled here.
  if (!passedOn) engine().Post(noReward);
}

void AllAdsController::ShowAppOpen() {
  // The interval gate isn't consulted for an app-open ad, yet closing one holds back the
  // interstitials that follow.
  if (AdsManager* facade = Facade()) facade->Show_AppOpen(nullptr, RestartInterval(this));
}

// --- The interval ---------------------------------------------------------------

void AllAdsController::InterstitialTimerAdStart() {
  // With the timer switched off remotely the gate is opened here, so one left closed by an earlier
  // interval doesn't keep blocking.
  if (!InterstitialTimeControl()) {
    InterstitialTimerAdShouldShow = true;
    return;
  }
  // A restart replaces the running wait instead of adding to it. With a 30 s interval restarted
  // after 20 s, the gate opens at 50 s; if the first wait were left running, it would open the
  // gate at 30 s.
  InterstitialTimerAdShouldShow = false;
  // One interval for the whole run: the wait runs on the facade, which
  // outlives every scene, so an ad closed in one scene holds the next
  // placement for the interval wherever that comes, and the gate opens when
  // the interval ends even after the scene that started it is gone.
  if (intervalWait_) StopRoutine(intervalWait_);
  // With no facade this controller hosts the wait, which then lasts no longer than the controller
  // does.
  Component* host = Facade();
  if (!host) host = this;
  intervalWait_ = host->StartRoutine(IntervalWait(static_cast<double>(InterstitialTime())));
  InterstialAdRoutine = intervalWait_;
}

// Static, and touches only static state, because the controller that started it may be destroyed
// before the wait ends. Clearing the handle tells the next start that there is nothing to stop.
Routine AllAdsController::IntervalWait(double seconds) {
  WaitForSeconds interval(seconds);
  co_await interval;
  InterstitialTimerAdShouldShow = true;
  intervalWait_ = {};
}

// --- Banners --------------------------------------------------------------------

void AllAdsController::ShowBanner() {
  // One keep-alive per controller: a later call finds it running.
  if (bannerLoop_) return;
  // The handle is never cleared, so the loop is started once and later calls change nothing.
  bannerLoop_ = StartRoutine(BannerLoop());
}

// The period is awaited before the first show, so the first banner comes about 5 s after
// initialisation. Each pass asks again, which picks up a banner that wasn't ready earlier. It can
// also bring back a bottom banner hidden by a bare HideBanner, unless a full-screen ad or a
// rectangle request holds it off.
Routine AllAdsController::BannerLoop() {
  if (AdsManager* facade = Facade()) {
    co_await facade->WaitForInit();
  }
  WaitForSeconds period(kBannerPeriod);
  for (;;) {
    co_await period;
    ShowBanner(kBottomBanner);
  }
}

void AllAdsController::ShowBanner(int adIndex) {
  // The keep-alive loop calls this blindly, so the check that keeps banners from appearing under a
  // full-screen ad or beside a requested rectangle has to be here.
  if (fullScreenAdShowing || mrecBannerRequested) return;
  AdsManager* facade = Facade();
  if (!facade) return;
  // The main network is preferred. If neither has a banner, nothing changes and the next pass of
  // the loop tries again.
  if (facade->IsBannerAvailable(facade->Banner_Type.Main_Ad, adIndex)) {
    Log::Info("Showing Main Banner");
    facade->ToggleBannerAd(facade->Banner_Type.Main_Ad, adIndex, true);
  } else if (facade->IsBannerAvailable(facade->Banner_Type.Fallback_Ad, adIndex)) {
    Log::Info("Showing Fallback Banner");
    facade->ToggleBannerAd(facade->Banner_Type.Fallback_Ad, adIndex, true);
  }
}

// Which network is showing isn't recorded, so the unit is switched off on both.
void AllAdsController::HideBanner(int adIndex) {
  AdsManager* facade = Facade();
  if (!facade) return;
  facade->ToggleBannerAd(facade->Banner_Type.Main_Ad, adIndex, false);
  facade->ToggleBannerAd(facade->Banner_Type.Fallback_Ad, adIndex, false);
}

void AllAdsController::ShowMrecBanner(int adIndex) {
  AdsManager* facade = Facade();
  if (!facade) return;
  const bool onMain = facade->IsBannerAvailable(facade->Banner_Type.Main_Ad, adIndex);
  const bool onFallback = facade->IsBannerAvailable(facade->Banner_Type.Fallback_Ad, adIndex);
  if (!onMain && !onFallback) {
    // The request must be cleared before ShowBanner, which returns at once while it is set. A
    // rectangle that isn't ready thus gives way to the bottom banner.
    mrecBannerRequested = false;
    if (!fullScreenAdShowing) ShowBanner(kBottomBanner);
    return;
  }
  // Recorded before the full-screen check. A rectangle requested while an ad covers the screen
  // isn't shown now, but OnFullScreenAdClosed finds the flag and shows it.
  mrecBannerRequested = true;
  HideBanner(kBottomBanner);
  if (fullScreenAdShowing) return;
  if (onMain) {
    Log::Info("Showing Main MREC Banner");
    facade->ToggleBannerAd(facade->Banner_Type.Main_Ad, adIndex, true);
  } else {
    Log::Info("Showing Fallback MREC Banner");
    facade->ToggleBannerAd(facade->Banner_Type.Fallback_Ad, adIndex, true);
  }
}

// Clears the request first, since ShowBanner would otherwise refuse to bring the bottom banner
// back. During a full-screen ad that step is left to the close notice.
void AllAdsController::HideMrecBanner(int adIndex) {
  mrecBannerRequested = false;
  HideBanner(adIndex);
  if (!fullScreenAdShowing) ShowBanner(kBottomBanner);
}

// Leaves mrecBannerRequested as it is and, unlike HideMrecBanner, doesn't bring the bottom banner
// back.
void AllAdsController::HideMrecBannerImmediate(int adIndex) { HideBanner(adIndex); }

// --- Native ad on a panel -------------------------------------------------------

void AllAdsController::ShowNativeAd(int templateIndex) {
  AdManager* manager = AdManager::Main;
  if (!manager) return;
  // Set before the load starts, so the load callback can tell whether the panel still wants the ad
  // when it runs.
  nativeWanted_ = true;
  if (manager->IsNativeAvailable(kNativeUnit)) {
    manager->ShowNativeAd(kNativeUnit, templateIndex);
    return;
  }
  // The load may finish in another scene, so the callback holds a Ref and looks the manager up
  // again instead of keeping either pointer.
  manager->LoadNativeAd(kNativeUnit, 0, [self = Ref<AllAdsController>(this), templateIndex] {
    AllAdsController* controller = self.Get();
    AdManager* m = AdManager::Main;
    if (controller && controller->nativeWanted_ && m) m->ShowNativeAd(kNativeUnit, templateIndex);
  });
}

void AllAdsController::HideNativeAd() {
  // Cancels a show that is still waiting for its load; the toggle below deals with an ad already
  // on screen.
  nativeWanted_ = false;
  if (AdManager* manager = AdManager::Main) manager->ToggleNativeAd(kNativeUnit, false);
}

// The flag goes up before the banners are hidden and stays up while the ad is open, so the
// keep-alive loop can't put one back.
void AllAdsController::OnFullScreenAdOpened() {
  fullScreenAdShowing = true;
  HideBanner(kBottomBanner);
  HideBanner(kRectangle);
}

// The flag is lowered first because both show methods test it. If the rectangle was wanted but is
// no longer ready, ShowMrecBanner falls back to the bottom banner.
void AllAdsController::OnFullScreenAdClosed() {
  fullScreenAdShowing = false;
  if (mrecBannerRequested) {
    ShowMrecBanner(kRectangle);
  } else {
    ShowBanner(kBottomBanner);
  }
}

// --- The splash ad wait ---------------------------------------------------------

Routine AllAdsController::TimeOutCheck() {
  // Uses real time, so a paused or slowed game clock can't stretch the limit.
  WaitForSecondsRealtime limit(kAdWaitRealTimeLimit);
  co_await limit;
  // Releases every online wait in WaitForAdLoading, so they share one budget. If remote data takes
  // 9 s, about 6 s remain for the ads to load.
  timeFinished = true;
}

// Passes through remote data or analytics, then the app-open ad, then the splash interstitial. The
// app-open ad is shown from here, but the interstitial is only waited for; this routine doesn't
// show it.
Routine AllAdsController::WaitForAdLoading() {
  co_await NextFrame();
  if (ConnectionDetector::InternetReachable()) {
    StartRoutine(TimeOutCheck());
    // Waits for dataLoaded as well as Initialized, because the splash rules below read remote
    // flags. After a timeout they are evaluated with whatever is available.
    WaitUntil remote([this] {
      const FirebaseManager* m = Remote();
      return (m && m->Initialized && m->dataLoaded) || timeFinished;
    });
    co_await remote;
  } else {
    // Offline the wait is for the analytics service alone. It is bounded by
    // the same 15 s of real time as the online path, so a service that never
    // comes up cannot hold the loader forever.
    timeFinished = true;
    // With timeFinished already set, the ad waits further down pass at once. TimeOutCheck isn't
    // started on this path, so the limit is measured from a start time taken here.
    Engine& e = engine();
    const double start = e.clock().RealTime();
    WaitUntil analytics([&e, start] {
      const FirebaseManager* m = Remote();
      return (m && m->Initialized) || e.clock().RealTime() - start >= kAdWaitRealTimeLimit;
    });
    co_await analytics;
    WaitForSeconds settle(3.0);
    co_await settle;
  }
  // With the master switch off no ad will be shown, so none is waited for.
  const bool adsOn = RemoteBool("AllAds");
  if (adsOn && SplashAppOpen()) {
    // Ends on a ready ad or on the timeout, and Show_AppOpen is called in both cases.
    WaitUntil appOpen([this] {
      const AdManager* manager = AdManager::Main;
      return (manager && manager->IsAppOpenAvailable(0)) || timeFinished;
    });
    co_await appOpen;
    WaitForSeconds beforeShow(0.5);
    co_await beforeShow;
    if (AdsManager* facade = Facade()) facade->Show_AppOpen(nullptr, RestartInterval(this));
  }
  if (adsOn && SplashInterstitial()) {
    Log::Info("Splash Ad Wait");
    WaitUntil interstitial([this] {
      const AdManager* manager = AdManager::Main;
      return (manager && manager->IsInterstitialAvailable(0)) || timeFinished;
    });
    co_await interstitial;
  } else {
    Log::Info("Normal Waiting");
    WaitForSeconds normal(1.0);
    co_await normal;
  }
}

// --- Start-up events ------------------------------------------------------------

void AllAdsController::LogDeviceEvents() const {
  // The two memory events use separate thresholds: 3600 MB logs device_ram_high and
  // device_memory_3_5gb. Exactly kHighRamMb counts as high.
  const int mb = ram();
  Analytics::LogEvent(mb >= kHighRamMb ? "device_ram_high" : "device_ram_low");
  Analytics::LogEvent(MemoryEvent(mb));
  const Device& device = Device::Installed();
  // The size becomes part of the event name, so a 1080 by 2400 screen logs
  // device_screen_resolution_1080x2400.
  Analytics::LogEvent("device_screen_resolution_" + std::to_string(device.ScreenWidth()) + "x" +
                      std::to_string(device.ScreenHeight()));
}

// The starting state is sampled after the delay, not at launch. A session that starts offline logs
// Offline_Session, then Started_Offline_Went_Online on the first change. The return to the
// starting state logs nothing and ends the routine, so later changes go unlogged.
Routine AllAdsController::SessionEvents() {
  WaitForSeconds settle(kSessionEventsDelay);
  co_await settle;
  const bool startedOnline = Online();
  if (startedOnline) {
    Analytics::LogEvent("Online_Session");
  } else {
    Analytics::LogEvent("Offline_Session");
    // Set here or on a later loss of connection, and not set back in this class, so it means the
    // session was seen offline at some point.
    internetOff = true;
  }
  WaitUntil changed([startedOnline] { return Online() != startedOnline; });
  co_await changed;
  if (Online()) {
    Analytics::LogEvent("Started_Offline_Went_Online");
  } else {
    internetOff = true;
    Analytics::LogEvent("Started_Online_Went_Offline");
  }
  WaitUntil back([startedOnline] { return Online() == startedOnline; });
  co_await back;
}

// --- No-internet panel and the app-state switch ---------------------------------

void AllAdsController::OpenInternet(bool enable) {
  // A scene without a panel, or whose panel is gone, is simply ignored.
  if (GameObject* panel = noInternetPanel.Get()) panel->SetActive(enable);
}

// Can only close the panel; opening it is the watcher's part.
void AllAdsController::CheckForConnection() {
  if (Online()) OpenInternet(false);
}

void AllAdsController::NoInternetCheck() {
  // The flag is not cleared again in this class, so repeated calls don't start a second watcher
  // that toggles the same panel.
  if (notInternetCalled) return;
  notInternetCalled = true;
  StartRoutine(NoInternetWatcher());
}

// Alternates between two opposite waits, so the panel is switched once per change of connection
// instead of every frame. The loop has no exit of its own.
Routine AllAdsController::NoInternetWatcher() {
  for (;;) {
    WaitUntil lost([] { return !Online(); });
    co_await lost;
    OpenInternet(true);
    WaitUntil back(Online);
    co_await back;
    OpenInternet(false);
  }
}

void AllAdsController::Check_app_state_change_bool() {
  app_state_change_check = true;
  // The method is named by a string, so renaming Revert_app_state_change_bool means changing it
  // here, in its CancelInvoke call and in the bindings.
  Invoke("Revert_app_state_change_bool", kAppStateChangeSeconds);
}

void AllAdsController::Revert_app_state_change_bool() {
  app_state_change_check = false;
  // Drops a revert that is still scheduled, as when this is called directly before the 3 s are up,
  // so it can't later cut short a new check.
  CancelInvoke("Revert_app_state_change_bool");
}

}  // namespace stunt
