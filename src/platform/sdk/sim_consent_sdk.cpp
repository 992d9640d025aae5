#include "platform/sdk/sim_consent_sdk.h"

#include <utility>

namespace stunt {
namespace {

constexpr int kUpdateErrorCode = 2;
constexpr int kFormErrorCode = 5;

}  // namespace

SimConsentSdk& SimConsentSdk::Default() {
  static SimConsentSdk sim;
  return sim;
}

void SimConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Completion done) {
  (void)parameters;
  ++updateRequests_;
  if (updateOutcome_ == Outcome::Silent) return;
  if (updateOutcome_ == Outcome::Fails) {
    schedule_.After(updateLatency_, [done = std::move(done), error = ConsentError{kUpdateErrorCode, updateError_}] {
      if (done) done(error);
    });
    return;
  }
  schedule_.After(updateLatency_, [this, done = std::move(done)] {
    if (!regionRequiresConsent_) {
      status_ = ConsentStatus::NotRequired;
      adsAllowed_ = true;
    } else if (status_ != ConsentStatus::Obtained) {
      status_ = ConsentStatus::Required;
      adsAllowed_ = false;
    }
    if (done) done(std::nullopt);
  });
}

void SimConsentSdk::LoadAndShowConsentFormIfRequired(Completion done) {
  ++formRequests_;
  if (status_ != ConsentStatus::Required) {
    if (done) done(std::nullopt);
    return;
  }
  if (formChoice_ == FormChoice::Silent) {
    ++formsShown_;
    return;
  }
  if (formChoice_ == FormChoice::Fails) {
    schedule_.After(formLatency_, [done = std::move(done), error = ConsentError{kFormErrorCode, formError_}] {
      if (done) done(error);
    });
    return;
  }
  ++formsShown_;
  if (holdForm_) {
    heldForm_ = done ? std::move(done) : Completion([](const std::optional<ConsentError>&) {});
    return;
  }
  const bool consents = formChoice_ == FormChoice::Consents;
  schedule_.After(formLatency_, [this, consents, done = std::move(done)] {
    status_ = ConsentStatus::Obtained;
    adsAllowed_ = consents;
    if (done) done(std::nullopt);
  });
}

bool SimConsentSdk::AnswerForm(bool consents) {
  if (!heldForm_) return false;
  Completion done = std::move(heldForm_);
  heldForm_ = nullptr;
  schedule_.After(0.0, [this, consents, done = std::move(done)] {
    status_ = ConsentStatus::Obtained;
    adsAllowed_ = consents;
    done(std::nullopt);
  });
  return true;
}

bool SimConsentSdk::CanRequestAds() const { return adsAllowed_; }

void SimConsentSdk::SetUpdateOutcome(Outcome outcome, double latencySeconds, std::string errorMessage) {
  updateOutcome_ = outcome;
  updateLatency_ = latencySeconds;
  updateError_ = std::move(errorMessage);
}

void SimConsentSdk::SetFormChoice(FormChoice choice, double latencySeconds, std::string errorMessage) {
  formChoice_ = choice;
  formLatency_ = latencySeconds;
  formError_ = std::move(errorMessage);
}

void SimConsentSdk::Reset() {
  schedule_.Reset();
  status_ = ConsentStatus::Unknown;
  adsAllowed_ = false;
  regionRequiresConsent_ = false;
  updateOutcome_ = Outcome::Succeeds;
  updateLatency_ = 0.0;
  updateError_ = "Update failed";
  formChoice_ = FormChoice::Consents;
  formLatency_ = 0.0;
  formError_ = "Form failed";
  holdForm_ = false;
  heldForm_ = nullptr;
  updateRequests_ = 0;
  formRequests_ = 0;
  formsShown_ = 0;
}

}  // namespace stunt
