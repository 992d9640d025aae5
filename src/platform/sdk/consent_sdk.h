#pragma once

#include <functional>
#include <optional>
#include <string>

namespace stunt {

// Where the player's privacy consent stands.
enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

const char* ConsentStatusName(ConsentStatus status);

// Options of a consent-information update; the game uses the defaults.
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct ConsentError {
  int code = 0;
  std::string message;
};

// The consent SDK: asks whether the player's region needs consent, shows the
// consent form when it does, and says whether ads may be requested.
// Completions arrive on the main thread, during a frame; an answer "at once"
// (no form needed) runs inside the call.
class ConsentSdk {
 public:
  // Receives the error, or nothing on success.
  using Completion = std::function<void(const std::optional<ConsentError>&)>;

  virtual ~ConsentSdk() = default;

  virtual ConsentStatus GetConsentStatus() const = 0;
  virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, Completion done) = 0;
  // Loads and shows the form only if the last update said it is required;
  // otherwise calls back at once without an error.
  virtual void LoadAndShowConsentFormIfRequired(Completion done) = 0;
  virtual bool CanRequestAds() const = 0;

  // The installed SDK, else the process's sim.
  static ConsentSdk& Installed();
  static void Install(ConsentSdk* sdk);
  // Uninstalls and puts the process's sim back to its defaults (every new Engine does this).
  static void ResetProcessState();

 private:
  static inline ConsentSdk* installed_ = nullptr;
};

}  // namespace stunt
