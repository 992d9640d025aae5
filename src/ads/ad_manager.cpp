/*
 * Takes the game's ad calls and passes them to one wrapper component per format, which Awake looks
 * up among the children. CanShowAd is the gate that most of these calls pass: while it is closed,
 * most load calls are parked in _adLoadRequests, and display calls are dropped or answered with
 * _onAdNotAvailable. Start launches a routine that waits for consent, initialisation and a
 * connection, in that order, and then replays the parked calls with a pause after each. A replayed
 * call enters the same public method again, so it meets the gate a second time.
 */
#include "ads/ad_manager.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "ads/ad_mob_initialization.h"
#include "ads/app_opened_ad.h"
#include "ads/banner_ad.h"
#include "ads/cmp_splash.h"
#include "ads/connection_detector.h"
#include "ads/interstitial_rewarded_ad.h"
#include "ads/interstitiall_ad.h"
#include "ads/native_ad.h"
#include "ads/rewardedd_ad.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {

// Points to the manager that won in Awake without owning it. The destructor and the registered
// reset both clear it, so it does not outlast the object.
AdManager* AdManager::Main = nullptr;

namespace {

// The constant exists so that Add runs during static initialisation, which registers the reset
// before any manager is created at run time.
const bool kResetRegistered = ResetRegistry::Add([] { AdManager::Main = nullptr; });

}  // namespace

// Routines of other components wait on these conditions; they read the
// manager through a weak handle, so one that outlives it sees false.
AdManager::AdManager()
    : _waitForInitialization([self = Ref<AdManager>(this)] {
        const AdManager* m = self.Get();
        return m && m->Initialized();
      }),
      _waitForGDPR([self = Ref<AdManager>(this)] {
        const AdManager* m = self.Get();
        return m && m->GdprConcluded();
      }) {}

// A duplicate never becomes Main, so destroying it leaves the surviving manager registered.
AdManager::~AdManager() {
  if (Main == this) Main = nullptr;
}

namespace {

// The five formats registered in GetBindings share this one table, so an event getter added here
// becomes reachable by name for all of them. It is built on the first call and reused afterwards.
const RecordBindings& AdEventsRecord() {
  static const RecordBindings record = RecordBindings("AdEvents")
                                           .Getter("OnAdRequested", &AdEvents::OnAdRequested)
                                           .Getter("OnAdLoadSuccess", &AdEvents::OnAdLoadSuccess)
                                           .Getter("OnAdLoadFail", &AdEvents::OnAdLoadFail)
                                           .Getter("OnAdCalled", &AdEvents::OnAdCalled)
                                           .Getter("OnAdOpen", &AdEvents::OnAdOpen)
                                           .Getter("OnAdClose", &AdEvents::OnAdClose)
                                           .Getter("OnAdViewSuccess", &AdEvents::OnAdViewSuccess)
                                           .Getter("OnAdViewFail", &AdEvents::OnAdViewFail)
                                           .Getter("OnRewardGranted", &AdEvents::OnRewardGranted);
  return record;
}

}  // namespace

// Maps names to fields, queries and operations for callers that cannot use the C++ signatures.
// Such callers have no means of passing callbacks, so the operations bound here run with empty
// ones. The table is built once, on the first call, and shared by all instances.
const ClassBindings* AdManager::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("AdManager")
          .Field("_useCmpScene", &AdManager::_useCmpScene)
          .Field("_initialized", &AdManager::_initialized)
          .Field("RewardedAdActive", &AdManager::RewardedAdActive)
          .Field("InterstitialAdActive", &AdManager::InterstitialAdActive)
          .Field("RewardedInterstitialAdActive", &AdManager::RewardedInterstitialAdActive)
          .Field("AppOpenAdActive", &AdManager::AppOpenAdActive)
          .Field("_loadRequestsDelay", &AdManager::_loadRequestsDelay)
          .FieldGetter("CanShowAd", [](Component& c) { return FieldValue(static_cast<AdManager&>(c).CanShowAd()); })
          .Field("_onAdNotAvailable", &AdManager::_onAdNotAvailable)
          .Field("_onInstantAdLoading", &AdManager::_onInstantAdLoading)
          .Field("_onInstantAdFinished", &AdManager::_onInstantAdFinished)
          .Field("_adMobInit", &AdManager::_adMobInit)
          .Field("_bannerAd", &AdManager::_bannerAd)
          .Field("_nativeAd", &AdManager::_nativeAd)
          .Field("_interstitiallAd", &AdManager::_interstitiallAd)
          .Field("_rewardeddAd", &AdManager::_rewardeddAd)
          .Field("_interstitialRewardedAd", &AdManager::_interstitialRewardedAd)
          .Field("_appOpenedAd", &AdManager::_appOpenedAd)
          .Field("_adRequestWait", &AdManager::_adRequestWait)
          .Static("Main", &AdManager::Main)
          .RecordGetter("BannerAdEvents", &AdManager::BannerAdEvents, AdEventsRecord())
          .RecordGetter("InterstitialAdEvents", &AdManager::InterstitialAdEvents, AdEventsRecord())
          .RecordGetter("RewardedAdEvents", &AdManager::RewardedAdEvents, AdEventsRecord())
          .RecordGetter("RewardedInterstitialAdEvents", &AdManager::RewardedInterstitialAdEvents, AdEventsRecord())
          .RecordGetter("AppOpenAdEvents", &AdManager::AppOpenAdEvents, AdEventsRecord())
          .Field("_waitForInitialization", &AdManager::_waitForInitialization)
          .Field("_waitForGDPR", &AdManager::_waitForGDPR)
          .Field("_adLoadRequests", &AdManager::_adLoadRequests)
          .Query("LastRewardedAdIndex", &AdManager::LastRewardedAdIndex)
          .Query("RestrictBackgroundAppOpen", &AdManager::RestrictBackgroundAppOpen)
          .QueryInt("IsInterstitialAvailable", &AdManager::IsInterstitialAvailable)
          .QueryInt("IsRewardedInterstitialAvailable", &AdManager::IsRewardedInterstitialAvailable)
          .QueryInt("IsRewardedAvailable", &AdManager::IsRewardedAvailable)
          .QueryInt("IsAppOpenAvailable", &AdManager::IsAppOpenAvailable)
          .QueryInt("IsBannerAvailable", &AdManager::IsBannerAvailable)
          .QueryInt("IsNativeAvailable", &AdManager::IsNativeAvailable)
          .OpIntFn("StopInterstitialLoading",
                   [](Component& c, int i) { static_cast<AdManager&>(c).StopInterstitialLoading(i); })
          .OpIntFn("StopRewardedLoading",
                   [](Component& c, int i) { static_cast<AdManager&>(c).StopRewardedLoading(i); })
          .OpIntFn("LoadAppOpenAd", [](Component& c, int i) { static_cast<AdManager&>(c).LoadAppOpenAd(i); })
          .Query("CanShowAppOpenAd", &AdManager::CanShowAppOpenAd)
          .OpFn("ResetAppOpenAd", [](Component& c) { static_cast<AdManager&>(c).ResetAppOpenAd(); })
          .OpIntFn("DisplayBannerAd", [](Component& c, int i) { static_cast<AdManager&>(c).DisplayBannerAd(i); })
          .OpIntFn("CollapsibleBannerAd",
                   [](Component& c, int i) { static_cast<AdManager&>(c).CollapsibleBannerAd(i); })
          .OpIntFn("LoadInterstitialAd", [](Component& c, int i) { static_cast<AdManager&>(c).LoadInterstitialAd(i); })
          .OpIntFn("LoadInterstitialAdOneTime",
                   [](Component& c, int i) { static_cast<AdManager&>(c).LoadInterstitialAdOneTime(i); })
          .OpIntFn("InstantInterstitialAd",
                   [](Component& c, int i) { static_cast<AdManager&>(c).InstantInterstitialAd(i); })
          .OpIntFn("LoadRewardedInterstitialAd",
                   [](Component& c, int i) { static_cast<AdManager&>(c).LoadRewardedInterstitialAd(i); })
          .OpIntFn("InstantRewardedInterstitialAd",
                   [](Component& c, int i) { static_cast<AdManager&>(c).InstantRewardedInterstitialAd(i); })
          .OpIntFn("LoadRewardedAd", [](Component& c, int i) { static_cast<AdManager&>(c).LoadRewardedAd(i); })
          .OpIntFn("InstantRewardedAd", [](Component& c, int i) { static_cast<AdManager&>(c).InstantRewardedAd(i); })
          .OpIntFn("ShowAppopenAd", [](Component& c, int i) { static_cast<AdManager&>(c).ShowAppopenAd(i); })
          .OpIntFn("DisplayInterstitialAd",
                   [](Component& c, int i) { static_cast<AdManager&>(c).DisplayInterstitialAd(i, true); })
          .OpText("DisplayInterstitialAd",
                  [](Component& c, const std::string& s) {
                    // The text form lets the caller choose the reload flag, which the integer form
                    // of the same operation fixes at true.
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).DisplayInterstitialAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpIntFn("DisplayRewardedInterstitialAd",
                   [](Component& c, int i) { static_cast<AdManager&>(c).DisplayRewardedInterstitialAd(i, true); })
          .OpText("DisplayRewardedInterstitialAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).DisplayRewardedInterstitialAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpIntFn("DisplayRewardedAd",
                   [](Component& c, int i) { static_cast<AdManager&>(c).DisplayRewardedAd(i, true); })
          .OpText("DisplayRewardedAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).DisplayRewardedAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpText("ToggleBannerAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).ToggleBannerAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpText("SetBannerAdPosition",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).SetBannerAdPosition(a.Int(0, -1), static_cast<AdPosition>(a.Int(1, 0)));
                  })
          .OpText("DestroyBannerAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).DestroyBannerAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpText("LoadNativeAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).LoadNativeAd(a.Int(0, -1), a.Int(1, 0));
                  })
          .OpText("ShowNativeAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).ShowNativeAd(a.Int(0, -1), a.Int(1, 0));
                  })
          .OpText("ToggleNativeAd",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).ToggleNativeAd(a.Int(0, -1), a.Bool(1, true));
                  })
          .OpText("GenerateAdRequest",
                  [](Component& c, const std::string& s) {
                    const TextArgs a(s);
                    static_cast<AdManager&>(c).GenerateAdRequest(a.Bool(0, false), nullptr);
                  })
          .OpFn("GenerateAdRequest", [](Component& c) { static_cast<AdManager&>(c).GenerateAdRequest(false, nullptr); })
          .OpIntFn("StopReloading",
                   [](Component& c, int i) {
                     // The routine handle travels through the bindings as a plain integer and is
                     // rebuilt here before use.
                     static_cast<AdManager&>(c).StopReloading(RoutineHandle{static_cast<uint32_t>(i)});
                   })
          .OpFn("BroadcastAdResult", [](Component& c) { static_cast<AdManager&>(c).BroadcastAdResult(nullptr); })
          .OpText("ReloadAd", [](Component& c, const std::string& s) {
            (void)static_cast<AdManager&>(c).ReloadAd(TextArgs(s).Float(0, 0.0f), nullptr, nullptr);
          });
  return &bindings;
}

// The first manager to wake becomes Main and collects its wrappers. A format without a component
// among the children leaves an empty reference, which the methods below test before each use. A
// duplicate returns before any lookup and is not kept across scenes.
void AdManager::Awake() {
  if (Main && Main != this) {
    // Start reads this mark, so a duplicate never launches a second replay loop even if it starts
    // before its destruction takes effect.
    duplicate_ = true;
    engine().Destroy(gameObject());
    return;
  }
  Main = this;
  GameObject* root = gameObject();
  _bannerAd = root->GetComponentInChildren<BannerAd>();
  _nativeAd = root->GetComponentInChildren<NativeAd>();
  _interstitiallAd = root->GetComponentInChildren<InterstitiallAd>();
  _appOpenedAd = root->GetComponentInChildren<AppOpenedAd>();
  _interstitialRewardedAd = root->GetComponentInChildren<InterstitialRewardedAd>();
  _rewardeddAd = root->GetComponentInChildren<RewardeddAd>();
  // The pause is worked out once here, so changing _loadRequestsDelay afterwards does not by
  // itself change the spacing of replayed requests.
  _adRequestWait = WaitForSeconds(_loadRequestsDelay);
  _adMobInit = gameObject()->GetComponentInChildren<AdMobInitialization>();
  // While this component is absent GdprConcluded stays false, so StartUpRoutine never gets past
  // its first wait and parked requests are not replayed. The manager still stays registered, and
  // calls keep reaching it.
  if (!_adMobInit) {
    Log::Error("AdManager on '" + gameObject()->name() + "': no AdMobInitialization among its children");
  }
  engine().DontDestroyOnLoad(gameObject());
}

void AdManager::Start() {
  if (duplicate_) return;
  StartRoutine(StartUpRoutine());
}

// With the CMP scene in use the answer comes straight from the CmpSplash flag, otherwise from the
// flag that the initialisation callback sets. Other components wait on this through
// _waitForInitialization, while CanShowAd reads _initialized directly.
bool AdManager::Initialized() const { return _useCmpScene ? CmpSplash::_admobInitialized.load() : _initialized; }

// Without an initialisation component the answer is false, so anything waiting for consent keeps
// waiting instead of going ahead.
bool AdManager::GdprConcluded() const {
  const AdMobInitialization* start = _adMobInit.Get();
  return start && start->_gdprConcluded;
}

// The gate needs a detector, a connection and _initialized, and a missing detector counts as
// offline. Because it reads _initialized and not Initialized(), a CmpSplash flag that is already
// set opens nothing until StartUpRoutine has copied it. Consent is not tested here; the routine
// waits for it separately.
bool AdManager::CanShowAd() const {
  const ConnectionDetector* detector = ConnectionDetector::Main;
  return detector && detector->Available() && _initialized;
}

// Looks at the active flags of the three other full-screen formats. AppOpenAdActive is not part of
// the answer, so a caller that also cares about a running app-open ad must test that flag itself.
bool AdManager::CanShowAppOpenAd() const {
  return !RewardedAdActive && !InterstitialAdActive && !RewardedInterstitialAdActive;
}

// Hands the action to the SDK's main-thread queue, so it should not be expected to have run when
// this returns. An empty action is dropped before the SDK sees it.
void AdManager::BroadcastAdResult(Action adEvent) {
  if (!adEvent) return;
  AdNetworkSdk::Installed().ExecuteOnMainThread(std::move(adEvent));
}

// The event is handed over before the request is built, so it reports that a request is being made
// and says nothing about whether an ad loads. The collapsible extra is added only when asked for.
AdRequest AdManager::GenerateAdRequest(bool collapsible, Action adRequestEvent) {
  BroadcastAdResult(std::move(adRequestEvent));
  AdRequest request;
  if (collapsible) request.extras[kCollapsibleExtra] = kCollapsibleBottom;
  return request;
}

// Schedules one delayed reload and returns the handle that StopReloading takes. Without a reload
// step there is nothing to run, so the caller gets an empty handle and no routine starts.
RoutineHandle AdManager::ReloadAd(float reloadDelay, Action reloadMethod, Action noConnectionCallback) {
  if (!reloadMethod) {
    Log::Error("AdManager on '" + gameObject()->name() + "': ReloadAd called without a reload step; nothing scheduled");
    return {};
  }
  // This is reported but does not stop the reload, since the reset step is used only when the gate
  // turns out to be closed after the delay.
  if (!noConnectionCallback) {
    Log::Error("AdManager on '" + gameObject()->name() + "': ReloadAd called without a reset step");
  }
  return StartRoutine(Reload(reloadDelay, std::move(reloadMethod), std::move(noConnectionCallback)));
}

// An empty handle, as ReloadAd returns when it schedules nothing, is ignored. Stopping helps only
// during the delay: once Reload has parked its step in the queue, that step is replayed regardless
// of the handle.
void AdManager::StopReloading(RoutineHandle reloadRoutine) {
  if (reloadRoutine) StopRoutine(reloadRoutine);
}

// Returns without clearing the flag itself; the routine does so after its wait, so AppOpenAdActive
// still holds its old value for a caller that reads it straight away.
void AdManager::ResetAppOpenAd() { StartRoutine(ClearAppOpenAdActive()); }

// The gate is tested after the delay, because the connection may have changed in the meantime. If
// it is open the reload runs at once. If it is closed the reload is parked and the caller's reset
// step runs, so the caller learns that this attempt did not go out.
Routine AdManager::Reload(double delay, Action reloadMethod, Action noConnectionCallback) {
  co_await WaitForSeconds(delay);
  if (CanShowAd()) {
    reloadMethod();
    co_return;
  }
  // An ordinary callable is stored here, not a QueuedRequest, so Enqueue finds no key on it and
  // does not merge it. Two reloads parked this way are both replayed.
  _adLoadRequests.push_back(std::move(reloadMethod));
  RunAction(noConnectionCallback);
}

// Never ends: each time the gate opens it replays what waited while it was
// closed, then waits for the next disconnection.
Routine AdManager::StartUpRoutine() {
  // Done once, before the first wait, so that it already applies to the SDK events of the first
  // replayed load.
  AdNetworkSdk::Installed().SetRaiseAdEventsOnMainThread(true);
  // The initialisation callback is stored in another component and may fire after this manager is
  // gone, so it captures this weak handle and checks it first.
  const Ref<AdManager> self(this);
  for (;;) {
    AdMobInitialization* start = _adMobInit.Get();
    // Reached at most once uninitialised (a later round has passed the
    // initialisation wait); a callback another component set stays, first.
    if (!_initialized && !_useCmpScene && start) {
      start->_initializationCallback = Combine(std::move(start->_initializationCallback), [self] {
        if (AdManager* m = self.Get()) m->_initialized = true;
      });
    }
    // These waits are passed again on every round, after each disconnection. Consent comes first,
    // so no parked request is replayed before it is concluded, even when the SDK and the
    // connection are ready.
    WaitUntil consent([this] { return GdprConcluded(); });
    co_await consent;
    WaitUntil initialization(_waitForInitialization);
    co_await initialization;
    // This copy has to happen before the replay. CanShowAd reads _initialized, so without it the
    // gate would stay closed in CMP mode and each replayed load would park itself again instead of
    // reaching its wrapper.
    if (_useCmpScene) _initialized = CmpSplash::_admobInitialized.load();
    // A missing detector counts as no connection here and as a disconnection further down. If the
    // detector disappears, the loop therefore comes back to this wait and stays until one is
    // available again.
    WaitUntil connection([] { return ConnectionDetector::Main && ConnectionDetector::Main->WaitForConnection(); });
    co_await connection;

    Log::Info("Ad Manager Dequeue");
    // The queue is tested again after each pause, so requests added during the replay are handled
    // in the same pass. If the connection drops midway, a replayed load finds the gate closed and
    // goes to the back of the queue with its callbacks kept, and the loop goes on trying at the
    // same pace.
    while (!_adLoadRequests.empty()) {
      // The entry leaves the queue before it runs. A replayed load may call Enqueue with the same
      // key, and if the entry were still in the queue, that call would merge with it and erase the
      // action being executed.
      const Action next = std::move(_adLoadRequests.front());
      _adLoadRequests.pop_front();
      RunAction(next);
      // Spaces the loads out so that a long queue does not go out in one burst. The pause also
      // follows the last request, before the wait for a disconnection begins.
      co_await _adRequestWait;
    }
    WaitUntil disconnection(
        [] { return !ConnectionDetector::Main || ConnectionDetector::Main->WaitForDisconnection(); });
    co_await disconnection;
  }
}

// A waiting request is the same as another when it names the same operation
// with the same arguments; the callbacks are not part of it, since a merged
// request keeps every caller's callbacks.
std::string AdManager::RequestKey(const char* operation, std::initializer_list<int> arguments) {
  // Operation LoadNativeAd with arguments 2 and 1 gives "LoadNativeAd:2:1". The separator keeps
  // argument lists apart that would otherwise join to the same digits: 1 and 12 give ":1:12",
  // while 11 and 2 give ":11:2".
  std::string key(operation);
  for (const int argument : arguments) {
    key += ':';
    key += std::to_string(argument);
  }
  return key;
}

// Each slot of a merged request runs the callbacks of all its callers, in
// the order they were queued, flat (not nested), however many there are.
void AdManager::QueuedRequest::operator()() const {
  std::vector<Action> slots;
  slots.reserve(callers.size());
  for (const std::vector<Action>& queued : callers) {
    if (queued.empty()) {
      // An unused slot still takes its place, because the replay function reads the callbacks by
      // index. Skipping it would shift the later callbacks into the wrong roles.
      slots.emplace_back();
      continue;
    }
    // The list is captured by copy. The load reports back after this request has been removed from
    // the queue and destroyed, so a reference to its callers would dangle.
    slots.emplace_back([queued] {
      for (const Action& callback : queued) RunAction(callback);
    });
  }
  replay(slots);
}

// A request identical to a waiting one is merged into it: the load runs once
// when the queue is replayed, and each of its callbacks runs every queued
// caller's callback for it. A caller's absent callbacks add nothing, so a
// long offline period keeps the queue at one entry per distinct request.
void AdManager::Enqueue(std::string key, std::vector<Action> callbacks, Replay replay) {
  const auto same = std::find_if(_adLoadRequests.begin(), _adLoadRequests.end(), [&key](Action& waiting) {
    // For a plain action, such as a reload parked by Reload, target returns null, and the entry is
    // passed over as not mergeable.
    const QueuedRequest* request = waiting.target<QueuedRequest>();
    return request && request->key == key;
  });
  // Starts with one empty caller list per callback position. The key is moved only now, after the
  // search that compares against it has finished.
  QueuedRequest request{std::move(key), std::vector<std::vector<Action>>(callbacks.size()), std::move(replay)};
  if (same != _adLoadRequests.end()) {
    // The waiting request takes the place of the new one, with the callers it has already
    // gathered. It must be moved out before the erase, which destroys the queue entry. Its replay
    // function serves equally well, since an equal key means the same operation and arguments.
    request = std::move(*same->target<QueuedRequest>());
    _adLoadRequests.erase(same);
  }
  // Position i holds the same kind of callback for every caller, for example the load-success
  // callbacks of all of them. Appending keeps earlier callers first. The second bound guards the
  // index in case two requests with one key differ in their number of callbacks.
  for (size_t i = 0; i < callbacks.size() && i < request.callers.size(); ++i) {
    if (callbacks[i]) request.callers[i].push_back(std::move(callbacks[i]));
  }
  // A merged request goes to the back, so the latest call decides the order. Display, Destroy,
  // Display for banner 0 waits as Destroy, Display and ends with the banner requested; left in its
  // old place, the Display would be undone by the Destroy.
  _adLoadRequests.push_back(std::move(request));
}

// Builds an action that raises the event later, when a wrapper runs it. The weak handle matters
// because a wrapper can hold the action longer than this manager exists; in that case it does
// nothing.
Action AdManager::FireNotAvailable() {
  return [self = Ref<AdManager>(this)] {
    if (AdManager* m = self.Get()) m->_onAdNotAvailable.Invoke();
  };
}

// Built like FireNotAvailable. The instant methods attach it to each ending of an attempt, so that
// it answers the _onInstantAdLoading raised at the start.
Action AdManager::FireInstantFinished() {
  return [self = Ref<AdManager>(this)] {
    if (AdManager* m = self.Get()) m->_onInstantAdFinished.Invoke();
  };
}

// Only logs, so each caller still chooses its own result. The availability queries and the stop
// calls report through it, whereas the load and display methods return quietly when their wrapper
// is missing.
void AdManager::MissingWrapper(const char* operation, const char* wrapper) const {
  Log::Error("AdManager on '" + gameObject()->name() + "': " + operation + " needs the " + wrapper +
             " wrapper, which is missing");
}

// --- State queries ----------------------------------------------------------

int AdManager::LastRewardedAdIndex() const {
  // Zero is also the answer when the wrapper is missing, so the result alone does not show that a
  // rewarded ad was used.
  const RewardeddAd* rewarded = _rewardeddAd.Get();
  return rewarded ? rewarded->_lastAdIndex : 0;
}

bool AdManager::RestrictBackgroundAppOpen() const {
  const AppOpenedAd* appOpen = _appOpenedAd.Get();
  return appOpen && appOpen->RestrictBackgroundAppOpen;
}

// The setting is stored in the wrapper and not here, so without a wrapper the value is lost and
// the log entry is the only trace of the call.
void AdManager::SetRestrictBackgroundAppOpen(bool restrict) {
  AppOpenedAd* appOpen = _appOpenedAd.Get();
  if (!appOpen) return MissingWrapper("RestrictBackgroundAppOpen", "app-open");
  appOpen->RestrictBackgroundAppOpen = restrict;
}

// Like the five queries after it, this asks the wrapper alone and does not test the gate. A true
// answer can therefore be given while offline, when DisplayInterstitialAd would still drop the
// call.
bool AdManager::IsInterstitialAvailable(int adIndex) const {
  InterstitiallAd* wrapper = _interstitiallAd.Get();
  if (!wrapper) {
    MissingWrapper("IsInterstitialAvailable", "interstitial");
    return false;
  }
  return wrapper->IsAdAvailable(adIndex);
}

bool AdManager::IsRewardedInterstitialAvailable(int adIndex) const {
  InterstitialRewardedAd* wrapper = _interstitialRewardedAd.Get();
  if (!wrapper) {
    MissingWrapper("IsRewardedInterstitialAvailable", "rewarded-interstitial");
    return false;
  }
  return wrapper->IsAdAvailable(adIndex);
}

bool AdManager::IsRewardedAvailable(int adIndex) const {
  RewardeddAd* wrapper = _rewardeddAd.Get();
  if (!wrapper) {
    MissingWrapper("IsRewardedAvailable", "rewarded");
    return false;
  }
  return wrapper->IsAdAvailable(adIndex);
}

bool AdManager::IsAppOpenAvailable(int adIndex) const {
  AppOpenedAd* wrapper = _appOpenedAd.Get();
  if (!wrapper) {
    MissingWrapper("IsAppOpenAvailable", "app-open");
    return false;
  }
  return wrapper->IsAdAvailable(adIndex);
}

bool AdManager::IsBannerAvailable(int adIndex) const {
  BannerAd* wrapper = _bannerAd.Get();
  if (!wrapper) {
    MissingWrapper("IsBannerAvailable", "banner");
    return false;
  }
  return wrapper->IsAdAvailable(adIndex);
}

bool AdManager::IsNativeAvailable(int adIndex) const {
  NativeAd* wrapper = _nativeAd.Get();
  if (!wrapper) {
    MissingWrapper("IsNativeAvailable", "native");
    return false;
  }
  return wrapper->IsAdAvailable(adIndex);
}

// --- Banner and native ------------------------------------------------------

void AdManager::DisplayBannerAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                Action onViewSuccess) {
  BannerAd* banner = _bannerAd.Get();
  // The wrapper is checked before the gate, so a request for a format that has no wrapper is never
  // parked.
  if (!banner) return;
  if (!CanShowAd()) {
    // The order of the callback list fixes the meaning of c[0] to c[3] in the replay, so the two
    // must be changed together. The callbacks are copied into the list. Capturing this works
    // because the queue is a member of the same object.
    return Enqueue(RequestKey("DisplayBannerAd", {adIndex}), {onAdRequested, onLoadSuccess, onLoadFail, onViewSuccess},
                   [this, adIndex](const std::vector<Action>& c) { DisplayBannerAd(adIndex, c[0], c[1], c[2], c[3]); });
  }
  banner->LoadBannerAd(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                       std::move(onViewSuccess));
}

void AdManager::CollapsibleBannerAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                    Action onViewSuccess) {
  BannerAd* banner = _bannerAd.Get();
  // Unlike DisplayBannerAd, a closed gate drops this call: nothing is parked and none of the
  // callbacks runs, so a caller that still wants the banner has to ask again.
  if (!banner || !CanShowAd()) return;
  banner->CollapsibleBannerAd(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                              std::move(onViewSuccess));
}

// Not gated, so a banner that is already on screen can still be hidden after the connection is
// lost. Nothing is parked either; the wrapper gets the call at once.
void AdManager::ToggleBannerAd(int adIndex, bool show) {
  if (BannerAd* banner = _bannerAd.Get()) banner->ToggleBannerAd(adIndex, show);
}

void AdManager::SetBannerAdPosition(int adIndex, AdPosition position) {
  if (BannerAd* banner = _bannerAd.Get()) banner->SetBannerAdPosition(adIndex, position);
}

void AdManager::DestroyBannerAd(int adIndex, bool stopReloading) {
  BannerAd* banner = _bannerAd.Get();
  if (!banner) return;
  if (!CanShowAd()) {
    // Parked behind earlier requests, so a DisplayBannerAd already waiting for this banner is
    // replayed before it is destroyed. The flag is part of the key: "DestroyBannerAd:0:1" and
    // "DestroyBannerAd:0:0" wait as two entries. There are no callbacks, so the replay ignores its
    // argument.
    return Enqueue(
        RequestKey("DestroyBannerAd", {adIndex, stopReloading ? 1 : 0}), {},
        [this, adIndex, stopReloading](const std::vector<Action>&) { DestroyBannerAd(adIndex, stopReloading); });
  }
  banner->DestroyBannerAd(adIndex, stopReloading);
}

void AdManager::LoadNativeAd(int adIndex, int optionsIndex, Action onLoadSuccess, Action onLoadFail) {
  NativeAd* native = _nativeAd.Get();
  if (!native) return;
  if (!CanShowAd()) {
    // The options index belongs to the key, so loads of one ad with different options are not
    // merged: "LoadNativeAd:0:0" and "LoadNativeAd:0:1" are both replayed.
    return Enqueue(RequestKey("LoadNativeAd", {adIndex, optionsIndex}), {onLoadSuccess, onLoadFail},
                   [this, adIndex, optionsIndex](const std::vector<Action>& c) {
                     LoadNativeAd(adIndex, optionsIndex, c[0], c[1]);
                   });
  }
  native->LoadNativeAd(adIndex, optionsIndex, nullptr, std::move(onLoadSuccess), std::move(onLoadFail));
}

void AdManager::ShowNativeAd(int adIndex, int templateIndex, Action onViewSuccess) {
  NativeAd* native = _nativeAd.Get();
  // Showing is tied to the moment of the call, so it is dropped and not parked while the gate is
  // closed, and onViewSuccess does not run.
  if (!native || !CanShowAd()) return;
  native->ShowNativeAd(adIndex, templateIndex, std::move(onViewSuccess));
}

void AdManager::ToggleNativeAd(int adIndex, bool show) {
  if (NativeAd* native = _nativeAd.Get()) native->ToggleNativeAd(adIndex, show);
}

// --- Interstitial -----------------------------------------------------------

void AdManager::LoadInterstitialAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  InterstitiallAd* interstitial = _interstitiallAd.Get();
  if (!interstitial) return;
  if (!CanShowAd()) {
    // The replay calls this method again from the top, so the wrapper and the gate are both
    // checked afresh. If the gate has closed once more, the request is parked again under the same
    // key with its callbacks intact.
    return Enqueue(RequestKey("LoadInterstitialAd", {adIndex}), {onAdRequested, onLoadSuccess, onLoadFail},
                   [this, adIndex](const std::vector<Action>& c) { LoadInterstitialAd(adIndex, c[0], c[1], c[2]); });
  }
  interstitial->LoadInterstititalAd(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

// Goes to the wrapper without testing the gate and is never parked, so it can reach the wrapper
// while CanShowAd is false.
void AdManager::LoadInterstitialAdOneTime(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  InterstitiallAd* interstitial = _interstitiallAd.Get();
  if (!interstitial) return;
  interstitial->LoadInterstititalAdOneTime(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                           std::move(onLoadFail));
}

void AdManager::InstantInterstitialAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                      Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail) {
  InterstitiallAd* interstitial = _interstitiallAd.Get();
  if (!interstitial) return;
  // Raised before the gate test, so listeners hear of the call even when no ad can follow.
  interstitialAdEvents_.OnAdCalled().Invoke();
  // Returning before _onInstantAdLoading keeps the pair balanced: an attempt that never starts
  // raises neither the loading event nor the finished one.
  if (!CanShowAd()) return;
  _onInstantAdLoading.Invoke();
  // The finished event is attached to the three endings: load failure, closing and view failure.
  // Load success is left alone, because the ad has still to be shown. In each pair the caller's
  // own callback runs before the event.
  interstitial->InstantInterstitial(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                    Combine(std::move(onLoadFail), FireInstantFinished()), std::move(onAdOpen),
                                    Combine(std::move(onAdClose), FireInstantFinished()), std::move(onViewSuccess),
                                    Combine(std::move(onViewFail), FireInstantFinished()));
}

void AdManager::DisplayInterstitialAd(int adIndex, bool reload, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                                      Action onViewFail) {
  InterstitiallAd* interstitial = _interstitiallAd.Get();
  if (!interstitial) return;
  interstitialAdEvents_.OnAdCalled().Invoke();
  // A closed gate ends the call without running any callback. Whether an ad is loaded for this
  // index is not tested here; that is left to the wrapper.
  if (!CanShowAd()) return;
  interstitial->ShowInterstitialAd(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                                   std::move(onViewFail));
}

void AdManager::StopInterstitialLoading(int adIndex) {
  InterstitiallAd* interstitial = _interstitiallAd.Get();
  if (!interstitial) return MissingWrapper("StopInterstitialLoading", "interstitial");
  // Stops through the wrapper's retry reset, whereas StopRewardedLoading goes through the
  // wrapper's destroy call.
  interstitial->ResetInterstitialAdRetries(adIndex);
}

// --- Rewarded interstitial and rewarded -------------------------------------

void AdManager::LoadRewardedInterstitialAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  InterstitialRewardedAd* wrapper = _interstitialRewardedAd.Get();
  if (!wrapper) return;
  if (!CanShowAd()) {
    // The callbacks stay with the parked request and run when the replayed load reports, which may
    // be long after this call has returned.
    return Enqueue(
        RequestKey("LoadRewardedInterstitialAd", {adIndex}), {onAdRequested, onLoadSuccess, onLoadFail},
        [this, adIndex](const std::vector<Action>& c) { LoadRewardedInterstitialAd(adIndex, c[0], c[1], c[2]); });
  }
  wrapper->LoadRewardedInterstitialAd(adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
                                      std::move(onLoadFail));
}

void AdManager::InstantRewardedInterstitialAd(int adIndex, Action onAdRequested, Action onLoadSuccess,
                                              Action onLoadFail, Action onAdOpen, Action onAdClose,
                                              Action onViewSuccess, Action onViewFail, Action onRewardGranted) {
  InterstitialRewardedAd* wrapper = _interstitialRewardedAd.Get();
  if (!wrapper) return;
  rewardedInterstitialAdEvents_.OnAdCalled().Invoke();
  if (!CanShowAd()) return;
  _onInstantAdLoading.Invoke();
  // On a load or view failure three things run in order: the caller's callback, the finished
  // event, then the not-available event. A normal close raises only the finished event after the
  // caller's callback, since the ad was shown.
  wrapper->InstantRewardedInterstitial(
      adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
      Combine(Combine(std::move(onLoadFail), FireInstantFinished()), FireNotAvailable()), std::move(onAdOpen),
      Combine(std::move(onAdClose), FireInstantFinished()), std::move(onViewSuccess),
      Combine(Combine(std::move(onViewFail), FireInstantFinished()), FireNotAvailable()), std::move(onRewardGranted));
}

void AdManager::DisplayRewardedInterstitialAd(int adIndex, bool reload, Action onAdOpen, Action onAdClose,
                                              Action onViewSuccess, Action onViewFail, Action onRewardGranted) {
  InterstitialRewardedAd* wrapper = _interstitialRewardedAd.Get();
  if (!wrapper) return;
  rewardedInterstitialAdEvents_.OnAdCalled().Invoke();
  // A closed gate and an ad that is not loaded get the same answer, the not-available event,
  // raised before this returns. The caller's callbacks, onViewFail included, are not run on this
  // path.
  if (!CanShowAd() || !wrapper->IsAdAvailable(adIndex)) return _onAdNotAvailable.Invoke();
  // An ad that passed the test above can still fail to show, so the event is attached to the view
  // failure as well. Listeners are then told in both cases.
  wrapper->ShowRewardedInterstitialAd(adIndex, reload, std::move(onAdOpen), std::move(onAdClose),
                                      std::move(onViewSuccess), Combine(std::move(onViewFail), FireNotAvailable()),
                                      std::move(onRewardGranted));
}

void AdManager::LoadRewardedAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail) {
  RewardeddAd* rewarded = _rewardeddAd.Get();
  if (!rewarded) return;
  if (!CanShowAd()) {
    // Two offline calls for ad 0 share the key "LoadRewardedAd:0" and wait as one entry. The
    // replay loads once, and when that load succeeds both callers' onLoadSuccess callbacks run,
    // the earlier caller's first.
    return Enqueue(RequestKey("LoadRewardedAd", {adIndex}), {onAdRequested, onLoadSuccess, onLoadFail},
                   [this, adIndex](const std::vector<Action>& c) { LoadRewardedAd(adIndex, c[0], c[1], c[2]); });
  }
  rewarded->LoadRewardedAd(adIndex, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail));
}

void AdManager::InstantRewardedAd(int adIndex, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                                  Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail,
                                  Action onRewardGranted) {
  RewardeddAd* rewarded = _rewardeddAd.Get();
  if (!rewarded) return;
  rewardedAdEvents_.OnAdCalled().Invoke();
  // Tested before the loading event, so a refused attempt raises only the not-available event and
  // listeners never see a loading phase without an end.
  if (!CanShowAd()) return _onAdNotAvailable.Invoke();
  _onInstantAdLoading.Invoke();
  // The not-available event follows a load or view failure but not a close. Granting the reward is
  // passed through untouched, so the caller's onRewardGranted is the wrapper's to run.
  rewarded->InstantRewarded(
      adIndex, std::move(onAdRequested), std::move(onLoadSuccess),
      Combine(Combine(std::move(onLoadFail), FireInstantFinished()), FireNotAvailable()), std::move(onAdOpen),
      Combine(std::move(onAdClose), FireInstantFinished()), std::move(onViewSuccess),
      Combine(Combine(std::move(onViewFail), FireInstantFinished()), FireNotAvailable()), std::move(onRewardGranted));
}

void AdManager::DisplayRewardedAd(int adIndex, bool reload, Action onAdOpen, Action onAdClose, Action onViewSuccess,
                                  Action onViewFail, Action onRewardGranted) {
  RewardeddAd* rewarded = _rewardeddAd.Get();
  if (!rewarded) return;
  rewardedAdEvents_.OnAdCalled().Invoke();
  // The gate comes first, so the wrapper is asked about the ad only when the manager is
  // initialised and online. OnAdCalled has been raised by then, so refused calls are reported to
  // its listeners too.
  if (!CanShowAd() || !rewarded->IsAdAvailable(adIndex)) return _onAdNotAvailable.Invoke();
  rewarded->ShowRewardedAd(adIndex, reload, std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess),
                           Combine(std::move(onViewFail), FireNotAvailable()), std::move(onRewardGranted));
}

void AdManager::StopRewardedLoading(int adIndex) {
  RewardeddAd* rewarded = _rewardeddAd.Get();
  if (!rewarded) return MissingWrapper("StopRewardedLoading", "rewarded");
  // The second argument also ends the wrapper's reloading, so that a new ad is not fetched in
  // place of the destroyed one.
  rewarded->DestroyRewardedAd(adIndex, /*stopReloading=*/true);
}

// --- App open ---------------------------------------------------------------

void AdManager::LoadAppOpenAd(int adIndex, bool reload, Action onAdRequested, Action onLoadSuccess, Action onLoadFail,
                              Action onAdOpen, Action onAdClose, Action onViewSuccess, Action onViewFail) {
  AppOpenedAd* appOpen = _appOpenedAd.Get();
  if (!appOpen) return;
  if (!CanShowAd()) {
    // All seven callbacks are parked, because an app-open load also carries those for the later
    // showing. Their order must match c[0] to c[6]. The reload flag is in the key, so a load with
    // reload and one without are kept apart.
    return Enqueue(RequestKey("LoadAppOpenAd", {adIndex, reload ? 1 : 0}),
                   {onAdRequested, onLoadSuccess, onLoadFail, onAdOpen, onAdClose, onViewSuccess, onViewFail},
                   [this, adIndex, reload](const std::vector<Action>& c) {
                     LoadAppOpenAd(adIndex, reload, c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
                   });
  }
  appOpen->LoadAppOpenAd(adIndex, reload, std::move(onAdRequested), std::move(onLoadSuccess), std::move(onLoadFail),
                         std::move(onAdOpen), std::move(onAdClose), std::move(onViewSuccess), std::move(onViewFail));
}

void AdManager::LoadAppOpenAd(int adIndex) {
  AppOpenedAd* appOpen = _appOpenedAd.Get();
  if (!appOpen) return;
  if (!CanShowAd()) {
    // The key holds the index alone, for example "LoadAppOpenAd:0", while the longer overload
    // produces "LoadAppOpenAd:0:1". Requests from the two overloads therefore do not merge, and a
    // replay returns to the overload that parked it.
    return Enqueue(RequestKey("LoadAppOpenAd", {adIndex}), {},
                   [this, adIndex](const std::vector<Action>&) { LoadAppOpenAd(adIndex); });
  }
  appOpen->LoadAppOpenAd(adIndex, /*reload=*/true);
}

void AdManager::ShowAppopenAd(int adIndex, Action onShow, Action onAdNotAvailable, Action onViewFail, Action onAdOpen,
                              Action onAdClose) {
  AppOpenedAd* appOpen = _appOpenedAd.Get();
  // The callbacks are run only through the wrapper, so with a closed gate none of them is called,
  // onAdNotAvailable included. Nothing is parked, since an app-open ad shown much later would no
  // longer fit the moment.
  if (!appOpen || !CanShowAd()) return;
  appOpen->ShowAppOpenAd(adIndex, std::move(onShow), std::move(onAdNotAvailable), std::move(onViewFail),
                         std::move(onAdOpen), std::move(onAdClose));
}

Routine AdManager::ClearAppOpenAdActive() {
  // The flag keeps its value during this wait, so code that tests it goes on treating the app-open
  // ad as active for a while after the reset was asked for.
  co_await WaitForSeconds(kAppOpenResetSeconds);
  AppOpenAdActive = false;
}

}  // namespace stunt
