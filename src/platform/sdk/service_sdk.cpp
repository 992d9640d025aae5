/*
 * Hands out the installed SDK or, with none installed, the process's sim. A reset hook registered
 * during static initialisation drops the installed pointer and resets the sim.
 */
#include "platform/sdk/service_sdk.h"

#include "platform/engine/reset_registry.h"
#include "platform/sdk/sim_service_sdk.h"

namespace stunt {
namespace {

const bool kResetRegistered = ResetRegistry::Add([] { ServiceSdk::ResetProcessState(); });

}  // namespace

ServiceSdk& ServiceSdk::Installed() { return installed_ ? *installed_ : SimServiceSdk::Default(); }

void ServiceSdk::Install(ServiceSdk* sdk) { installed_ = sdk; }

void ServiceSdk::ResetProcessState() {
  installed_ = nullptr;
  SimServiceSdk::Default().Reset();
}

}  // namespace stunt
