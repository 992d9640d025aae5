/*
 * Reports the consent status and carries a consent round from the update request to the final
 * answer; the caller passes the result of the first step into the second.
 */
#include "ads/consent_flow.h"

#include <utility>

#include "platform/engine/log.h"

namespace stunt {

std::string ConsentFlow::StatusLine() {
  return std::string("GDPR Consent Status : ") + ConsentStatusName(ConsentSdk::Installed().GetConsentStatus());
}

void ConsentFlow::CheckGDPRConsent(ConsentSdk::Completion onUpdated) {
  Log::Info(StatusLine());
  ConsentSdk::Installed().RequestConsentInfoUpdate(ConsentRequestParameters{}, std::move(onUpdated));
}

void ConsentFlow::OnConsentInfoUpdated(const std::optional<ConsentError>& consentError, Done done) {
  if (consentError) {
    Log::Error(consentError->message);
    Log::Info(StatusLine());
    if (done) done(true, false);
    return;
  }
  // The callback holds its own copy of done, since it may run after this call has returned.
  ConsentSdk::Installed().LoadAndShowConsentFormIfRequired([done](const std::optional<ConsentError>& formError) {
    if (formError) {
      Log::Error(formError->message);
      Log::Info(StatusLine());
      if (done) done(true, false);
      return;
    }
    // Read only after the form step; false here gives done(false, true), the one outcome that
    // withholds ads.
    const bool canRequestAds = ConsentSdk::Installed().CanRequestAds();
    Log::Info(StatusLine());
    if (done) done(canRequestAds, true);
  });
}

}  // namespace stunt
