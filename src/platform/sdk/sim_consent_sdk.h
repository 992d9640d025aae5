#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/sim_sdk_schedule.h"

namespace stunt {

// The consent SDK on the host. The player's region decides whether a form is
// needed; the update and the form answer after a latency of real time, fail,
// or never answer, as steered:
//
//   sim.SetRegionRequiresConsent(true);
//   sim.SetUpdateOutcome(SimConsentSdk::Outcome::Fails, 0.3, "No connection");
//   sim.SetFormChoice(SimConsentSdk::FormChoice::Denies);
//   sim.SetStoreFile(saveFolder + "/consent.state");  // the answer outlives the launch
//
// Without a network the update fails, as the real service's does. With a
// store file the status and the player's answer (with the date it was given,
// from the device's DeviceClock) persist across launches, so the form is not
// asked again unless the region changed or the answer expired: an update made
// a lifetime after the answer (13 months, counted as 395 days, unless set)
// asks for the form again, as consent services renew a stored choice.
class SimConsentSdk : public ConsentSdk {
 public:
  enum class Outcome { Succeeds, Fails, Silent };
  // What the player does with the form (or how the form fails).
  enum class FormChoice { Consents, Denies, Fails, Silent };

  static constexpr std::int64_t kDefaultAnswerLifetimeSeconds = 395 * 86400;

  static SimConsentSdk& Default();

  SimConsentSdk() { Reset(); }

  ConsentStatus GetConsentStatus() const override { return status_; }
  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Completion done) override;
  void LoadAndShowConsentFormIfRequired(Completion done) override;
  bool CanRequestAds() const override;

  // Steering.
  // An answer stored for the other kind of region is forgotten.
  void SetRegionRequiresConsent(bool required);
  // Where the answer is kept between launches; reads what an earlier launch stored.
  void SetStoreFile(std::string path);
  void SetUpdateOutcome(Outcome outcome, double latencySeconds = 0.0, std::string errorMessage = "Update failed");
  void SetFormChoice(FormChoice choice, double latencySeconds = 0.0, std::string errorMessage = "Form failed");
  void SetStatus(ConsentStatus status) { status_ = status; }
  // How long the player's answer holds before the form is asked again.
  void SetAnswerLifetimeSeconds(std::int64_t seconds) { answerLifetimeSeconds_ = seconds; }
  std::int64_t AnswerLifetimeSeconds() const { return answerLifetimeSeconds_; }
  // When the answer in force was given (wall-clock UTC seconds; 0 when none).
  std::int64_t AnsweredAt() const { return answeredAt_; }
  // A form that would consent or deny stays up, unanswered, until AnswerForm:
  // a person answers it on screen. Off unless asked.
  void SetHoldForm(bool hold) { holdForm_ = hold; }
  // True while a held form waits for its answer.
  bool FormUp() const { return static_cast<bool>(heldForm_); }
  // The person's answer to the held form, delivered as the steered answers are
  // (at the start of a frame); false when no form is up.
  bool AnswerForm(bool consents);

  // Observations.
  int UpdateRequests() const { return updateRequests_; }
  int FormRequests() const { return formRequests_; }
  int FormsShown() const { return formsShown_; }
  size_t PendingAnswers() const { return schedule_.PendingCount(); }

  // A region without a consent requirement; updates succeed at once; the
  // player consents; status unknown; nothing recorded or pending.
  void Reset();

 private:
  void Save();
  void Answer(bool consents);
  bool AnswerExpired() const;

  SimSdkSchedule schedule_;
  std::string storeFile_;
  std::optional<bool> storedRegionRequires_;
  std::int64_t answeredAt_ = 0;
  std::int64_t answerLifetimeSeconds_ = kDefaultAnswerLifetimeSeconds;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool adsAllowed_ = false;
  bool regionRequiresConsent_ = false;
  Outcome updateOutcome_ = Outcome::Succeeds;
  double updateLatency_ = 0.0;
  std::string updateError_;
  FormChoice formChoice_ = FormChoice::Consents;
  double formLatency_ = 0.0;
  std::string formError_;
  bool holdForm_ = false;
  Completion heldForm_;
  int updateRequests_ = 0;
  int formRequests_ = 0;
  int formsShown_ = 0;
};

}  // namespace stunt
