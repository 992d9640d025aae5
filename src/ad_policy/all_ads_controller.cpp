#include "ad_policy/all_ads_controller.h"

#include "ads/full_screen_ad_listener.h"
#include "analytics/firebase_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/reset_registry.h"

namespace stunt {

Ref<AllAdsController> AllAdsController::instance;

namespace {
const bool kResetInstance = ResetRegistry::Add([] { AllAdsController::instance.Reset(); });

// The full-screen ad units below this layer reach the live controller
// through this listener, registered while a controller is the instance.
class PlacementListener : public FullScreenAdListener {
 public:
  void OnFullScreenAdOpened() override {
    if (AllAdsController* controller = AllAdsController::instance.Get()) controller->OnFullScreenAdOpened();
  }
  void OnFullScreenAdClosed() override {
    if (AllAdsController* controller = AllAdsController::instance.Get()) controller->OnFullScreenAdClosed();
  }
};

PlacementListener placementListener;
}  // namespace

const ClassBindings* AllAdsController::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("AllAdsController")
                                            .Op("ShowBanner", &AllAdsController::ShowBanner)
                                            .Field("fullScreenAdShowing", &AllAdsController::fullScreenAdShowing);
  return &bindings;
}

void AllAdsController::Awake() {
  instance = this;
  FullScreenAdListener::Register(&placementListener);
}

void AllAdsController::OnDestroy() {
  if (instance.Get() != this) return;
  instance.Reset();
  FullScreenAdListener::Unregister(&placementListener);
}

void AllAdsController::ShowInterstitial(Action continuation) { RunAction(continuation); }

void AllAdsController::ShowRewarded(Action onRewardGranted) { (void)onRewardGranted; }

void AllAdsController::ShowBanner() {}

Routine AllAdsController::WaitForAdLoading() {
  // The offline path: the analytics service ready, then 3 s of game time. The
  // wait for readiness is bounded by the same 15 s of real time that bounds the
  // online path, so a service that never comes up cannot hold the loader forever.
  Engine& e = engine();
  const double start = e.clock().RealTime();
  co_await WaitUntil([&e, start] {
    FirebaseManager* analytics = FirebaseManager::Main;
    return (analytics && analytics->Initialized) || e.clock().RealTime() - start >= kAdWaitRealTimeLimit;
  });
  co_await WaitForSeconds(3.0);
}

void AllAdsController::OnFullScreenAdOpened() { fullScreenAdShowing = true; }

void AllAdsController::OnFullScreenAdClosed() { fullScreenAdShowing = false; }

}  // namespace stunt
