#include "ads/ad_manager.h"

#include <utility>

#include "ads/ad_mob_initialization.h"
#include "ads/cmp_splash.h"
#include "ads/connection_detector.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {

AdManager* AdManager::Main = nullptr;

namespace {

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

AdManager::~AdManager() {
  if (Main == this) Main = nullptr;
}

const ClassBindings* AdManager::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("AdManager")
          .Field("_useCmpScene", &AdManager::_useCmpScene)
          .Field("_initialized", &AdManager::_initialized)
          .Field("RewardedAdActive", &AdManager::RewardedAdActive)
          .Field("InterstitialAdActive", &AdManager::InterstitialAdActive)
          .Field("RewardedInterstitialAdActive", &AdManager::RewardedInterstitialAdActive)
          .Field("AppOpenAdActive", &AdManager::AppOpenAdActive)
          .FieldGetter("CanShowAd", [](Component& c) { return FieldValue(static_cast<AdManager&>(c).CanShowAd()); });
  return &bindings;
}

void AdManager::Awake() {
  if (Main && Main != this) {
    duplicate_ = true;
    engine().Destroy(gameObject());
    return;
  }
  Main = this;
  _adMobInit = gameObject()->GetComponentInChildren<AdMobInitialization>();
  if (!_adMobInit) {
    Log::Error("AdManager on '" + gameObject()->name() + "': no AdMobInitialization among its children");
  }
  engine().DontDestroyOnLoad(gameObject());
}

bool AdManager::Initialized() const { return _useCmpScene ? CmpSplash::_admobInitialized.load() : _initialized; }

bool AdManager::GdprConcluded() const {
  const AdMobInitialization* start = _adMobInit.Get();
  return start && start->_gdprConcluded;
}

bool AdManager::CanShowAd() const {
  const ConnectionDetector* detector = ConnectionDetector::Main;
  return detector && detector->Available() && _initialized;
}

bool AdManager::CanShowAppOpenAd() const {
  return !RewardedAdActive && !InterstitialAdActive && !RewardedInterstitialAdActive;
}

void AdManager::BroadcastAdResult(Action adEvent) {
  if (!adEvent) return;
  AdNetworkSdk::Installed().ExecuteOnMainThread(std::move(adEvent));
}

AdRequest AdManager::GenerateAdRequest(bool collapsible, Action adRequestEvent) {
  BroadcastAdResult(std::move(adRequestEvent));
  AdRequest request;
  if (collapsible) request.extras[kCollapsibleExtra] = kCollapsibleBottom;
  return request;
}

RoutineHandle AdManager::ReloadAd(float reloadDelay, Action reloadMethod, Action noConnectionCallback) {
  if (!reloadMethod) {
    Log::Error("AdManager on '" + gameObject()->name() + "': ReloadAd called without a reload step; nothing scheduled");
    return {};
  }
  if (!noConnectionCallback) {
    Log::Error("AdManager on '" + gameObject()->name() + "': ReloadAd called without a reset step");
  }
  return StartRoutine(Reload(reloadDelay, std::move(reloadMethod), std::move(noConnectionCallback)));
}

void AdManager::StopReloading(RoutineHandle reloadRoutine) {
  if (reloadRoutine) StopRoutine(reloadRoutine);
}

void AdManager::ResetAppOpenAd() { StartRoutine(ClearAppOpenAdActive()); }

Routine AdManager::Reload(double delay, Action reloadMethod, Action noConnectionCallback) {
  co_await WaitForSeconds(delay);
  if (CanShowAd()) {
    reloadMethod();
    co_return;
  }
  _adLoadRequests.push_back(std::move(reloadMethod));
  RunAction(noConnectionCallback);
}

Routine AdManager::ClearAppOpenAdActive() {
  co_await WaitForSeconds(kAppOpenResetSeconds);
  AppOpenAdActive = false;
}

}  // namespace stunt
