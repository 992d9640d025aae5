#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sdk/banner_view.h"
#include "platform/sdk/sim_ad_network_sdk.h"

namespace stunt {

// A banner view on the host network. Visible from creation until hidden; each
// load asks the network through the same fills and answers loaded or
// load-failed; a loaded banner that is visible records one impression and
// one paid event per load, in the frame after it became both. A filled banner
// loads a fresh ad after the network's refresh interval while it is shown
// (a hidden one waits until it is shown again), with its paid event each time.
class SimBannerView : public BannerView, public std::enable_shared_from_this<SimBannerView> {
 public:
  SimBannerView(SimAdNetworkSdk& sdk, std::string adUnitId, const AdSize& size, AdPosition position,
                uint64_t viewSerial);

  AdFormat Format() const override { return AdFormat::Banner; }
  const std::string& AdUnitId() const override { return adUnitId_; }
  // The information of the last load that filled; null before one has.
  const ResponseInfo* GetResponseInfo() const override;

  void SetHandlers(Handlers handlers) override;
  void LoadAd(const AdRequest& request) override;
  void Show() override;
  void Hide() override;
  void SetPosition(AdPosition position) override;
  void Destroy() override;

  SimAdNetworkSdk::BannerViewRecord Record() const;

 private:
  void OnLoadAnswer(int load, const AdResponse& response);
  void ImpressIfShowing();
  void StartLoad(const AdRequest& request, bool refresh);
  void ScheduleRefresh(int load);

  SimAdNetworkSdk& sdk_;
  const std::string adUnitId_;
  const uint64_t viewSerial_;

  mutable std::mutex mutex_;
  Handlers handlers_;
  Handlers lateHandlers_;
  AdRequest lastRequest_;
  bool lateLoad_ = false;
  bool refreshWhenShown_ = false;
  AdSize size_;
  AdPosition position_;
  std::optional<ResponseInfo> responseInfo_;
  bool visible_ = true;
  bool loaded_ = false;
  bool impressed_ = false;
  bool destroyed_ = false;
  int loads_ = 0;
};

}  // namespace stunt
