#pragma once

#include <functional>
#include <string_view>

#include "platform/engine/action.h"
#include "platform/sdk/ad_network_types.h"

namespace stunt {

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
