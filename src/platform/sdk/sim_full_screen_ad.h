#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sdk/full_screen_ad.h"
#include "platform/sdk/sim_ad_network_sdk.h"

namespace stunt {

// A full-screen ad served by the host network. Shown once, it plays out the
// format's show plan of its SDK: opened, impression and paid in the frame
// after the show, the reward and the close after the watch time in the
// plan's order (or a show failure instead). A second show fails; a destroyed
// ad fires nothing more.
class SimFullScreenAd : public FullScreenAd, public std::enable_shared_from_this<SimFullScreenAd> {
 public:
  SimFullScreenAd(SimAdNetworkSdk& sdk, const AdResponse& response);

  AdFormat Format() const override { return format_; }
  const std::string& AdUnitId() const override { return adUnitId_; }
  const ResponseInfo* GetResponseInfo() const override { return responseInfo_ ? &*responseInfo_ : nullptr; }

  bool CanShowAd() const override;
  void SetHandlers(Handlers handlers) override;
  void Show(RewardCallback onReward) override;
  void Destroy() override;
  std::string ResponseInfoText() const override;

  uint64_t Serial() const { return serial_; }

  // While the SDK holds shows: opened and waiting for the hand that closes it.
  bool Held() const;
  // Plays out the rest of a held show: the plan's reward and close at once,
  // or (early) the close alone. False when the ad is not held.
  bool Release(bool early);

 private:
  enum class Event { Opened, Closed, FailedToShow, Impression, Paid, Reward };
  struct Payload {
    AdError error;
    AdValue value;
    Reward reward;
  };

  bool Rewarded() const;
  void PlayOut(const SimAdNetworkSdk::ShowPlan& plan, double watch, const Payload& payload);
  void RaiseAfter(double seconds, Event event, const Payload& payload);
  void Raise(Event event, const Payload& payload);

  SimAdNetworkSdk& sdk_;
  const AdFormat format_;
  const std::string adUnitId_;
  const uint64_t serial_;
  const std::optional<ResponseInfo> responseInfo_;

  mutable std::mutex mutex_;
  Handlers handlers_;
  RewardCallback onReward_;
  bool shown_ = false;
  bool held_ = false;
  SimAdNetworkSdk::ShowPlan heldPlan_;
  bool destroyed_ = false;
};

}  // namespace stunt
