/*
 * Owns the worker and the simulated parts, and settles pending work before they are reset or
 * destroyed.
 */
#include "platform/sdk/sim_service_sdk.h"

namespace stunt {

SimServiceSdk::SimServiceSdk() = default;

SimServiceSdk::~SimServiceSdk() {
  worker_.Release();
  worker_.Drain();
}

SimServiceSdk& SimServiceSdk::Default() {
  static SimServiceSdk sim;
  return sim;
}

void SimServiceSdk::Reset() {
  // Held completions must be let go first, or Drain() would wait for them.
  worker_.Release();
  worker_.SetLatency(std::chrono::milliseconds(0));
  worker_.Drain();
  core_.Reset();
  analytics_.Reset();
  remoteConfig_.Reset();
  messaging_.Reset();
}

}  // namespace stunt
