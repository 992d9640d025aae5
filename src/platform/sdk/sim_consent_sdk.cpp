/*
 * Simulates a consent service: an update decides whether a form is due, the form records an
 * answer, and CanRequestAds reports the result. The status, the ads permission and the answer's
 * date change together and are written as one text line when a store file is set. A launch sets
 * the store file first, then the region, then requests the update, and only then asks for the
 * form. Outcomes, delays and the form's choice are set beforehand, and delayed results run through
 * the schedule.
 */
#include "platform/sdk/sim_consent_sdk.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/device/device_clock.h"
#include "platform/engine/log.h"
#include "platform/sdk/sim_network.h"

namespace stunt {
namespace {

constexpr int kUpdateErrorCode = 2;
constexpr int kFormErrorCode = 5;
constexpr const char* kNetworkErrorMessage = "Network error: no connection";

std::string DateText(std::int64_t utcSeconds) {
  using namespace std::chrono;
  // Rounds down to whole UTC days: 86400 gives 1970-01-02, and -1 gives 1969-12-31.
  const year_month_day date{floor<days>(sys_seconds{seconds{utcSeconds}})};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace

SimConsentSdk& SimConsentSdk::Default() {
  static SimConsentSdk sim;
  return sim;
}

void SimConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Completion done) {
  (void)parameters;
  ++updateRequests_;
  // Silent wins over the offline check: the request is counted, but its callback is never run.
  if (updateOutcome_ == Outcome::Silent) return;
  // Connectivity is read when the request is made, not when the answer is due. A failed update
  // leaves status and permission alone, so an earlier stored answer still decides CanRequestAds.
  if (!SimNetwork::Online()) {
    schedule_.After(updateLatency_ + SimNetwork::FailureLatency(),
                    [done = std::move(done), error = ConsentError{kUpdateErrorCode, kNetworkErrorMessage}] {
                      if (done) done(error);
                    });
    return;
  }
  const double latency = updateLatency_ + SimNetwork::LoadLatency();
  if (updateOutcome_ == Outcome::Fails) {
    schedule_.After(latency, [done = std::move(done), error = ConsentError{kUpdateErrorCode, updateError_}] {
      if (done) done(error);
    });
    return;
  }
  schedule_.After(latency, [this, done = std::move(done)] {
    // Expiry has to be tested before the branches below, which leave an obtained answer untouched.
    // Resetting the permission as well stops ad requests until the form is answered again.
    if (regionRequiresConsent_ && status_ == ConsentStatus::Obtained && AnswerExpired()) {
      Log::Info("Consent: the answer given on " + DateText(answeredAt_) + " has expired; the form is due again");
      status_ = ConsentStatus::Required;
      adsAllowed_ = false;
      answeredAt_ = 0;
    }
    // Outside a consent region ads are allowed even after an earlier refusal, and the obtained
    // status is replaced.
    if (!regionRequiresConsent_) {
      status_ = ConsentStatus::NotRequired;
      adsAllowed_ = true;
    } else if (status_ != ConsentStatus::Obtained) {
      status_ = ConsentStatus::Required;
      adsAllowed_ = false;
    }
    // Saved before the callback, so the store is already up to date if the callback goes straight
    // on to the form.
    Save();
    if (done) done(std::nullopt);
  });
}

void SimConsentSdk::SetStoreFile(std::string path) {
  if (path == storeFile_) return;  // already read this launch
  storeFile_ = std::move(path);
  // An empty path switches storing off; the current status stays in memory.
  if (storeFile_.empty()) return;
  std::ifstream in(storeFile_);
  if (!in) return;  // a first launch: nothing answered yet
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line);
  std::string status;
  int ads = 0;
  int region = 0;
  // The line holds status, ads flag, region flag and answer time, as in "obtained 1 1 86400". The
  // first three are required, and everything is parsed into locals so that a bad line changes no
  // member.
  if (!(fields >> status >> ads >> region) ||
      (status != "obtained" && status != "required" && status != "notrequired")) {
    Log::Warning("SimConsentSdk: the stored consent in '" + storeFile_ + "' is unreadable; asking again");
    return;
  }
  status_ = status == "obtained"   ? ConsentStatus::Obtained
            : status == "required" ? ConsentStatus::Required
                                   : ConsentStatus::NotRequired;
  adsAllowed_ = ads == 1;
  storedRegionRequires_ = region == 1;
  // A store written before answers were dated: the answer counts from this
  // launch, so it is kept for a whole lifetime rather than dropped.
  std::int64_t answeredAt = 0;
  answeredAt_ = fields >> answeredAt ? answeredAt : 0;
  if (status_ == ConsentStatus::Obtained && answeredAt_ == 0) answeredAt_ = DeviceClock::Installed().UtcSeconds();
}

bool SimConsentSdk::AnswerExpired() const {
  // The limit itself counts as expired: with a lifetime of 100 seconds, an answer given at 1000
  // holds at 1099 and is gone at 1100.
  return DeviceClock::Installed().UtcSeconds() - answeredAt_ >= answerLifetimeSeconds_;
}

// Call this after SetStoreFile. The comparison needs the region read from the store, and is
// skipped while none is known.
void SimConsentSdk::SetRegionRequiresConsent(bool required) {
  regionRequiresConsent_ = required;
  // An answer given in another region does not hold here.
  if (storedRegionRequires_ && *storedRegionRequires_ != required && status_ == ConsentStatus::Obtained) {
    // Unknown rather than Required, because the next update decides from the new region whether a
    // form is due.
    status_ = ConsentStatus::Unknown;
    adsAllowed_ = false;
    answeredAt_ = 0;
  }
}

void SimConsentSdk::Save() {
  if (storeFile_.empty()) return;
  const char* status = status_ == ConsentStatus::Obtained      ? "obtained"
                       : status_ == ConsentStatus::Required    ? "required"
                       : status_ == ConsentStatus::NotRequired ? "notrequired"
                                                               : nullptr;
  // Unknown has no word in the file format, so the file keeps its previous line.
  if (!status) return;
  const std::string temporary = storeFile_ + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << status << ' ' << (adsAllowed_ ? 1 : 0) << ' ' << (regionRequiresConsent_ ? 1 : 0) << ' ' << answeredAt_
        << '\n';
    if (!out.flush()) {
      Log::Warning("SimConsentSdk: cannot store the consent answer in '" + storeFile_ + "'");
      return;
    }
  }
  std::error_code ec;
  // The line is written to a temporary file, and the inner block closes it before the rename. A
  // failed write returns earlier and leaves the previous store in place.
  std::filesystem::rename(temporary, storeFile_, ec);
  if (ec) Log::Warning("SimConsentSdk: cannot store the consent answer in '" + storeFile_ + "': " + ec.message());
  storedRegionRequires_ = regionRequiresConsent_;
}

void SimConsentSdk::LoadAndShowConsentFormIfRequired(Completion done) {
  ++formRequests_;
  // Unknown also ends here without an error or a form, so an update has to come first. This
  // callback runs inside the call, not through the schedule.
  if (status_ != ConsentStatus::Required) {
    if (done) done(std::nullopt);
    return;
  }
  if (formChoice_ == FormChoice::Silent) {
    // A silent form counts as shown though its callback never runs; a failing one is not counted
    // as shown.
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
  Log::Info("Consent: the consent form is shown");
  if (holdForm_) {
    // A non-empty `heldForm_` is what tells AnswerForm that a form is waiting, so a missing
    // callback is replaced by one that does nothing.
    heldForm_ = done ? std::move(done) : Completion([](const std::optional<ConsentError>&) {});
    return;
  }
  // The choice is fixed when the form appears; a SetFormChoice during the delay affects only later
  // forms.
  const bool consents = formChoice_ == FormChoice::Consents;
  schedule_.After(formLatency_ + SimNetwork::ShowLatency(), [this, consents, done = std::move(done)] {
    Answer(consents);
    Save();
    if (done) done(std::nullopt);
  });
}

bool SimConsentSdk::AnswerForm(bool consents) {
  if (!heldForm_) return false;
  Completion done = std::move(heldForm_);
  // A moved-from callable need not be empty, so it is cleared explicitly; a second AnswerForm then
  // returns false.
  heldForm_ = nullptr;
  schedule_.After(0.0, [this, consents, done = std::move(done)] {
    Answer(consents);
    Save();
    done(std::nullopt);
  });
  return true;
}

void SimConsentSdk::Answer(bool consents) {
  // A refusal is an obtained answer too: the form isn't due again until the answer expires or the
  // region changes, and only `adsAllowed_` tells the two apart.
  status_ = ConsentStatus::Obtained;
  adsAllowed_ = consents;
  answeredAt_ = DeviceClock::Installed().UtcSeconds();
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
  // Only the path is forgotten, the file stays on disk. Setting the same path again therefore
  // reads it afresh, as a new launch would.
  storeFile_.clear();
  storedRegionRequires_.reset();
  answeredAt_ = 0;
  answerLifetimeSeconds_ = kDefaultAnswerLifetimeSeconds;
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
  // A form still held is dropped without its callback being run.
  heldForm_ = nullptr;
  updateRequests_ = 0;
  formRequests_ = 0;
  formsShown_ = 0;
}

}  // namespace stunt
