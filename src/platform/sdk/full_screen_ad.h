#pragma once

#include <functional>
#include <string>

#include "platform/engine/action.h"
#include "platform/sdk/ad_format_types.h"
#include "platform/sdk/ad_network_types.h"
#include "platform/sdk/loaded_ad.h"

namespace stunt {

// A loaded ad of one of the four full-screen formats (interstitial, rewarded,
// rewarded interstitial, app open). It belongs to whoever loaded it; the SDK
// raises its events, each at most once per show, on the main thread when the
// main-thread event option is on.
class FullScreenAd : public LoadedAd {
 public:
  struct Handlers {
    Action opened;
    Action closed;
    std::function<void(const AdError&)> failedToShow;
    Action impression;
    std::function<void(const AdValue&)> paid;
  };
  using RewardCallback = std::function<void(const Reward&)>;

  // True while the ad can still be shown: loaded, not shown yet, not destroyed.
  virtual bool CanShowAd() const = 0;
  // Replaces the handlers of an earlier subscription.
  virtual void SetHandlers(Handlers handlers) = 0;
  // Covers the screen; the events follow. The rewarded formats call
  // `onReward` when the user has earned the reward, independently of the
  // close (it may come before or after it); the others never call it.
  virtual void Show(RewardCallback onReward = nullptr) = 0;
  // Releases the ad; it fires nothing more.
  virtual void Destroy() = 0;
  // The response information as a readable line; empty when there is none.
  virtual std::string ResponseInfoText() const = 0;
};

}  // namespace stunt
