#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/sdk/consent_sdk.h"

namespace stunt {

// One consent round as both start-up components run it: write the status,
// ask for a consent-information update and, once that succeeded, show the
// form if the player's region requires it. Errors are logged and let ads go
// on; only the form's own answer can keep them off.
class ConsentFlow {
 public:
  // `concluded`: ads may be requested (or the round ended without an answer);
  // `answeredByForm`: the form step ended without an error.
  using Done = std::function<void(bool concluded, bool answeredByForm)>;

  // "GDPR Consent Status : " + the consent SDK's current status name.
  static std::string StatusLine();
  // Writes the status line and requests an update with default parameters.
  static void CheckGDPRConsent(ConsentSdk::Completion onUpdated);
  // The update's result: on error concluded at once; else through the form.
  static void OnConsentInfoUpdated(const std::optional<ConsentError>& consentError, Done done);
};

}  // namespace stunt
