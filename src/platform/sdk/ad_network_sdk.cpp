/*
 * Selects the ad SDK in use, the installed one or else the sim, and registers the reset that
 * restores the sim.
 */
#include "platform/sdk/ad_network_sdk.h"

#include "platform/engine/reset_registry.h"
#include "platform/sdk/sim_ad_network_sdk.h"

namespace stunt {
namespace {

const bool kResetRegistered = ResetRegistry::Add([] { AdNetworkSdk::ResetProcessState(); });

}  // namespace

AdNetworkSdk& AdNetworkSdk::Installed() { return installed_ ? *installed_ : SimAdNetworkSdk::Default(); }

void AdNetworkSdk::Install(AdNetworkSdk* sdk) { installed_ = sdk; }

void AdNetworkSdk::ResetProcessState() {
  // Only the pointer is cleared; the caller still owns the object.
  installed_ = nullptr;
  SimAdNetworkSdk::Default().Reset();
}

}  // namespace stunt
