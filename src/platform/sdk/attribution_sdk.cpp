/*
 * Selects the attribution SDK in use, the installed one or else the sim, and registers the reset
 * that restores the sim.
 */
#include "platform/sdk/attribution_sdk.h"

#include "platform/engine/reset_registry.h"
#include "platform/sdk/sim_attribution_sdk.h"

namespace stunt {
namespace {

// The constant exists for its initializer, which registers the reset during static initialization.
const bool kResetRegistered = ResetRegistry::Add([] { AttributionSdk::ResetProcessState(); });

}  // namespace

AttributionSdk& AttributionSdk::Installed() { return installed_ ? *installed_ : SimAttributionSdk::Default(); }

void AttributionSdk::Install(AttributionSdk* sdk) { installed_ = sdk; }

void AttributionSdk::ResetProcessState() {
  installed_ = nullptr;
  SimAttributionSdk::Default().Reset();
}

}  // namespace stunt
