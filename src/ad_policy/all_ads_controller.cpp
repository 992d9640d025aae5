#include "ad_policy/all_ads_controller.h"

#include "platform/engine/reset_registry.h"

namespace stunt {

Ref<AllAdsController> AllAdsController::instance;

namespace {
const bool kResetInstance = ResetRegistry::Add([] { AllAdsController::instance.Reset(); });
}  // namespace

const ClassBindings* AllAdsController::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("AllAdsController")
                                            .Op("ShowBanner", &AllAdsController::ShowBanner)
                                            .Field("fullScreenAdShowing", &AllAdsController::fullScreenAdShowing);
  return &bindings;
}

void AllAdsController::Awake() { instance = this; }

void AllAdsController::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void AllAdsController::ShowInterstitial(Action continuation) { RunAction(continuation); }

void AllAdsController::ShowRewarded(Action onRewardGranted) { (void)onRewardGranted; }

void AllAdsController::ShowBanner() {}

Routine AllAdsController::WaitForAdLoading() { co_await NextFrame(); }

void AllAdsController::OnFullScreenAdOpened() { fullScreenAdShowing = true; }

void AllAdsController::OnFullScreenAdClosed() { fullScreenAdShowing = false; }

}  // namespace stunt
