#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_network_types.h"
#include "platform/sdk/consent_sdk.h"

namespace stunt {

// The consent scene, first of the chain in consent-scene mode: after 0.2 s it
// starts the ad SDK and the consent round side by side, with a 10 s limit, and
// moves on to the next scene ("Loading Splash") at the first of: consent
// result, consent error, form result, limit. Its two static flags are what
// the rest of the game reads.
//
// The SDK's completion may arrive on the SDK's own thread, so the flags are
// atomics and the scene load goes through the SDK's main-thread executor.
class CmpSplash : public Component {
 public:
  static constexpr double kStartDelay = 0.2;
  static constexpr double kConsentTimeLimit = 10.0;

  // Consent has ended and ads may be requested (or it ended without an answer).
  static std::atomic<bool> _gdprConcluded;
  // The ad SDK reported its start complete; nothing clears it.
  static std::atomic<bool> _admobInitialized;

  const ClassBindings* GetBindings() const override;
  void Start() override;

  void CheckGDPRConsent();
  void OnConsentInfoUpdated(const std::optional<ConsentError>& consentError);
  // Once only: on the main thread in the next frame, loads the next scene in the background.
  void LoadLoadingSplash();
  Routine Wait();

  // The SDK's start report, one line per adapter in the SDK's order.
  static void WriteAdapterReport(const InitializationStatus& status);

  std::string nextSceneName = "Loading Splash";
  bool sceneLoadStarted = false;

 private:
  Routine StartUp();
  static void Conclude(const Ref<CmpSplash>& self, const std::optional<ConsentError>& consentError);

  // A consent answer (result or error) has come; the time limit leaves it standing.
  bool consentAnswered_ = false;
};

}  // namespace stunt
