#pragma once

#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

// The placement controller: the only door through which game code, the
// mini-games and the full-screen ad units ask for ads. One per scene that asks
// for ads; the newest one created is `instance`.
//
// Callers rely on:
//   ShowInterstitial(continuation)  nothing coming back; the continuation may
//                                   run at once, after the ad, or never.
//   ShowRewarded(onRewardGranted)   the action runs on the main thread only when
//                                   the reward was earned; maybe never.
//   ShowBanner()                    starts the banner keep-alive; returns at once.
//   WaitForAdLoading()              a routine that ends (bounded online).
//   OnFullScreenAdOpened/Closed()   the banner is hidden / brought back.
//
// The entry points are virtual so game-flow tests can install a controller that
// grants or refuses rewards on demand. Until the ad layers are wired in, this
// controller shows no ad: interstitials run their continuation at once,
// rewards are never granted and the ad wait ends by its offline path.
class AllAdsController : public Component {
 public:
  static Ref<AllAdsController> instance;
  static constexpr double kAdWaitRealTimeLimit = 15.0;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void OnDestroy() override;

  virtual void ShowInterstitial(Action continuation = nullptr);
  virtual void ShowRewarded(Action onRewardGranted);
  virtual void ShowBanner();
  virtual Routine WaitForAdLoading();
  virtual void OnFullScreenAdOpened();
  virtual void OnFullScreenAdClosed();

  bool fullScreenAdShowing = false;
};

}  // namespace stunt
