/*
 * Checks the simulated consent SDK through the round a game would run: an info update first, then,
 * if that succeeded, the consent form if one is required. The steering decides whether the region
 * requires consent and how the update and the form answer. Tests advance the engine so that the
 * answers arrive, then read the status, the counters and whether ads may be requested. A last test
 * holds the form open and answers it by hand.
 */
#include "platform/sdk/sim_consent_sdk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace stunt {
namespace {

using Outcome = SimConsentSdk::Outcome;
using FormChoice = SimConsentSdk::FormChoice;

// What one round of update-then-form gives, as the game runs it.
struct Round {
  bool updateAnswered = false;
  std::optional<ConsentError> updateError;
  bool formAnswered = false;
  // Tells an answer given before the form call returned from one that came in a later frame. The
  // first happens when no form is needed.
  bool formAnsweredInsideTheCall = false;
  std::optional<ConsentError> formError;
  bool insideFormCall = false;
};

// Starts the form from inside the update's callback and then runs one second, which leaves room
// for the update and the form, each steered to 0.1 s by the table test. A silent step simply
// leaves its flag false.
Round RunRound(Engine& engine, SimConsentSdk& sim) {
  Round round;
  sim.RequestConsentInfoUpdate({}, [&](const std::optional<ConsentError>& error) {
    round.updateAnswered = true;
    round.updateError = error;
    // After a failed update no form is requested, so formAnswered stays false in that case.
    if (error) return;
    round.insideFormCall = true;
    sim.LoadAndShowConsentFormIfRequired([&](const std::optional<ConsentError>& formError) {
      round.formAnswered = true;
      // Copies the marker that is true just while the form call is running: an immediate answer
      // sees true, a later one sees false.
      round.formAnsweredInsideTheCall = round.insideFormCall;
      round.formError = formError;
    });
    round.insideFormCall = false;
  });
  engine.RunFor(1.0);
  return round;
}

TEST(SimConsentSdkTest, EachSteeredAnswerShapesTheRound) {
  struct Case {
    const char* name;
    bool regionRequires;
    Outcome update;
    FormChoice form;
    bool updateAnswered;
    bool updateFails;
    bool formAnswered;
    bool formAtOnce;
    bool formFails;
    ConsentStatus status;
    bool canRequestAds;
    int formsShown;
  };
  // Obtained means that the person has answered, not agreed: "denies" ends with that status and
  // still may not request ads. A form that fails is not counted as shown, while a silent one is,
  // because it opened and was left without an answer.
  const std::vector<Case> cases = {
      {"no requirement", false, Outcome::Succeeds, FormChoice::Denies, true, false, true, true, false,
       ConsentStatus::NotRequired, true, 0},
      {"consents", true, Outcome::Succeeds, FormChoice::Consents, true, false, true, false, false,
       ConsentStatus::Obtained, true, 1},
      {"denies", true, Outcome::Succeeds, FormChoice::Denies, true, false, true, false, false, ConsentStatus::Obtained,
       false, 1},
      {"form fails", true, Outcome::Succeeds, FormChoice::Fails, true, false, true, false, true,
       ConsentStatus::Required, false, 0},
      {"form silent", true, Outcome::Succeeds, FormChoice::Silent, true, false, false, false, false,
       ConsentStatus::Required, false, 1},
      {"update fails", true, Outcome::Fails, FormChoice::Consents, true, true, false, false, false,
       ConsentStatus::Unknown, false, 0},
      {"update silent", true, Outcome::Silent, FormChoice::Consents, false, false, false, false, false,
       ConsentStatus::Unknown, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case and before the steering. The expected single update request depends
    // on counters starting from zero, and no reset is called here.
    Engine engine;
    SimConsentSdk& sim = SimConsentSdk::Default();
    sim.SetRegionRequiresConsent(c.regionRequires);
    sim.SetUpdateOutcome(c.update, 0.1, "No connection");
    sim.SetFormChoice(c.form, 0.1, "Form unavailable");
    const Round round = RunRound(engine, sim);
    EXPECT_EQ(round.updateAnswered, c.updateAnswered);
    EXPECT_EQ(round.updateError.has_value(), c.updateFails);
    EXPECT_EQ(round.formAnswered, c.formAnswered);
    EXPECT_EQ(round.formAnsweredInsideTheCall, c.formAtOnce);
    EXPECT_EQ(round.formError.has_value(), c.formFails);
    if (round.formError) {
      EXPECT_EQ(round.formError->message, "Form unavailable");
    }
    EXPECT_EQ(sim.GetConsentStatus(), c.status);
    EXPECT_EQ(sim.CanRequestAds(), c.canRequestAds);
    EXPECT_EQ(sim.FormsShown(), c.formsShown);
    EXPECT_EQ(sim.UpdateRequests(), 1);
  }
}

TEST(SimConsentSdkTest, AnUpdateAnswersAfterItsLatencyOfRealTime) {
  Engine engine;
  SimConsentSdk& sim = SimConsentSdk::Default();
  sim.SetUpdateOutcome(Outcome::Succeeds, 0.5);
  bool answered = false;
  sim.RequestConsentInfoUpdate({}, [&answered](const std::optional<ConsentError>&) { answered = true; });
  // Stops scaled game time altogether, so the answer can arrive only if the latency is measured in
  // unscaled time.
  engine.clock().SetTimeScale(0.0f);
  engine.RunFor(0.45);
  EXPECT_FALSE(answered);
  engine.RunFor(0.1);
  EXPECT_TRUE(answered);
}

TEST(SimConsentSdkTest, AHeldFormWaitsForThePersonsAnswer) {
  for (const bool consents : {true, false}) {
    SCOPED_TRACE(consents ? "consents" : "denies");
    Engine engine;
    SimConsentSdk& sim = SimConsentSdk::Default();
    sim.SetRegionRequiresConsent(true);
    // The steered choice is what the person overrides.
    sim.SetFormChoice(consents ? FormChoice::Denies : FormChoice::Consents);
    sim.SetHoldForm(true);
    // No form is up yet, so there is nothing to answer and the call is refused.
    EXPECT_FALSE(sim.AnswerForm(true));
    int answers = 0;
    sim.RequestConsentInfoUpdate({}, [&](const std::optional<ConsentError>&) {
      sim.LoadAndShowConsentFormIfRequired([&answers](const std::optional<ConsentError>& error) {
        EXPECT_FALSE(error.has_value());
        ++answers;
      });
    });
    // Far longer than the form's 0.1 s latency, so a form that still waits is held and not merely
    // slow.
    engine.RunFor(1.0);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(sim.FormUp());
    EXPECT_EQ(sim.GetConsentStatus(), ConsentStatus::Required);
    EXPECT_EQ(sim.FormsShown(), 1);

    EXPECT_TRUE(sim.AnswerForm(consents));
    EXPECT_FALSE(sim.FormUp());
    // The first answer took the form down, so a second one is refused and the callback count stays
    // at one.
    EXPECT_FALSE(sim.AnswerForm(consents));
    EXPECT_EQ(sim.GetConsentStatus(), ConsentStatus::Required);  // the answer arrives with the next frame
    engine.RunFor(0.1);
    EXPECT_EQ(sim.GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(sim.CanRequestAds(), consents);
    EXPECT_EQ(answers, 1);
    sim.Reset();
  }
}

}  // namespace
}  // namespace stunt
