#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/engine/action.h"
#include "platform/sdk/ad_format_types.h"
#include "platform/sdk/ad_network_types.h"

namespace stunt {

class BannerView;
class FullScreenAd;
class NativeOverlayAd;

// The ad network SDK with mediation, as the ad layer uses it.
//
// Threads: the SDK answers (start completion, load completions, ad events) on
// its own thread unless the main-thread event option is on; then they arrive
// on the main thread, during a frame. The main-thread executor always runs its
// action on the main thread during the next frame, from any thread.
class AdNetworkSdk {
 public:
  using InitializationCallback = std::function<void(const InitializationStatus&)>;
  using ResponseCallback = std::function<void(const AdResponse&)>;
  using FullScreenAdCallback = std::function<void(std::shared_ptr<FullScreenAd>, const std::optional<AdError>&)>;
  using NativeAdCallback = std::function<void(std::shared_ptr<NativeOverlayAd>, const std::optional<AdError>&)>;

  virtual ~AdNetworkSdk() = default;

  // Starts the SDK and its adapters; `done` runs once when the start is
  // complete, or never if an adapter keeps it from completing.
  virtual void Initialize(InitializationCallback done) = 0;

  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  virtual bool RaiseAdEventsOnMainThread() const = 0;

  // The main-thread executor: runs `action` on the main thread during the next frame.
  virtual void ExecuteOnMainThread(Action action) = 0;

  // Asks the network for one ad of `format` for the unit; `done` runs once
  // with an ad or an error (a request never answered is the network's right).
  virtual void RequestAd(AdFormat format, std::string_view adUnitId, const AdRequest& request,
                         ResponseCallback done) = 0;

  // Loads one ad of a full-screen format (interstitial, rewarded, rewarded
  // interstitial, app open); `done` runs once with the ad or with an error.
  virtual void LoadFullScreenAd(AdFormat format, std::string_view adUnitId, const AdRequest& request,
                                FullScreenAdCallback done) = 0;
  // A new banner view for the unit; it loads when asked to.
  virtual std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, const AdSize& size,
                                                       AdPosition position) = 0;
  // The anchored adaptive banner size for the current orientation at `width`
  // (AdSize::kFullWidth: the whole screen width).
  virtual AdSize AnchoredAdaptiveBannerSize(int width) const = 0;
  // Loads one native overlay ad; `done` runs once with the ad or with an error.
  virtual void LoadNativeOverlayAd(std::string_view adUnitId, const AdRequest& request, const NativeAdOptions& options,
                                   NativeAdCallback done) = 0;

  // The installed SDK, else the process's sim.
  static AdNetworkSdk& Installed();
  // The installed SDK must outlive every use; install null to go back to the sim.
  static void Install(AdNetworkSdk* sdk);
  // Uninstalls and puts the process's sim back to its defaults (every new Engine does this).
  static void ResetProcessState();

 private:
  static inline AdNetworkSdk* installed_ = nullptr;
};

}  // namespace stunt
