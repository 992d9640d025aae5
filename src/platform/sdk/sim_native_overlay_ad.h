#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/native_overlay_ad.h"
#include "platform/sdk/sim_ad_network_sdk.h"

namespace stunt {

// A native overlay ad served by the host network. Every render is recorded
// with its form, style, size and place; a render shows the ad, and the first
// time a rendered ad is on screen it records one impression and one paid
// event, in the next frame.
class SimNativeOverlayAd : public NativeOverlayAd, public std::enable_shared_from_this<SimNativeOverlayAd> {
 public:
  SimNativeOverlayAd(SimAdNetworkSdk& sdk, const AdResponse& response);

  AdFormat Format() const override { return AdFormat::Native; }
  const std::string& AdUnitId() const override { return adUnitId_; }
  const ResponseInfo* GetResponseInfo() const override { return responseInfo_ ? &*responseInfo_ : nullptr; }

  void SetHandlers(Handlers handlers) override;
  void RenderTemplate(const NativeTemplateStyle& style, AdPosition position) override;
  void RenderTemplate(const NativeTemplateStyle& style, int x, int y) override;
  void RenderTemplate(const NativeTemplateStyle& style, const AdSize& size, AdPosition position) override;
  void RenderTemplate(const NativeTemplateStyle& style, const AdSize& size, int x, int y) override;
  void Show() override;
  void Hide() override;
  void Destroy() override;

  SimAdNetworkSdk::NativeAdRecord Record() const;

 private:
  void AddRender(SimAdNetworkSdk::NativeRender render);
  void ImpressIfShowing();

  SimAdNetworkSdk& sdk_;
  const std::string adUnitId_;
  const uint64_t serial_;
  const std::optional<ResponseInfo> responseInfo_;

  mutable std::mutex mutex_;
  Handlers handlers_;
  std::vector<SimAdNetworkSdk::NativeRender> renders_;
  bool visible_ = false;
  bool impressed_ = false;
  bool destroyed_ = false;
};

}  // namespace stunt
