/*
 * Selects the consent SDK in use, the installed one or else the sim, registers the reset that
 * restores the sim, and names consent states.
 */
#include "platform/sdk/consent_sdk.h"

#include "platform/engine/reset_registry.h"
#include "platform/sdk/sim_consent_sdk.h"

namespace stunt {
namespace {

const bool kResetRegistered = ResetRegistry::Add([] { ConsentSdk::ResetProcessState(); });

}  // namespace

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  // A value outside the enumerators shares its text with the real Unknown state.
  return "Unknown";
}

ConsentSdk& ConsentSdk::Installed() { return installed_ ? *installed_ : SimConsentSdk::Default(); }

// Stores the bare pointer without taking ownership, so the object must stay alive until it is
// replaced or reset.
void ConsentSdk::Install(ConsentSdk* sdk) { installed_ = sdk; }

void ConsentSdk::ResetProcessState() {
  installed_ = nullptr;
  SimConsentSdk::Default().Reset();
}

}  // namespace stunt
