#include "ads/cmp_splash.h"

#include "ads/consent_flow.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {

std::atomic<bool> CmpSplash::_gdprConcluded{false};
std::atomic<bool> CmpSplash::_admobInitialized{false};

namespace {

const bool kResetRegistered = ResetRegistry::Add([] {
  CmpSplash::_gdprConcluded = false;
  CmpSplash::_admobInitialized = false;
});

}  // namespace

const ClassBindings* CmpSplash::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("CmpSplash")
          .Op("CheckGDPRConsent", &CmpSplash::CheckGDPRConsent)
          .Op("LoadLoadingSplash", &CmpSplash::LoadLoadingSplash)
          .OpFn("Wait", [](Component& c) { c.StartRoutine(static_cast<CmpSplash&>(c).Wait()); })
          .Field("sceneLoadStarted", &CmpSplash::sceneLoadStarted)
          .FieldGetter("_gdprConcluded", [](Component&) { return FieldValue(_gdprConcluded.load()); })
          .FieldGetter("_admobInitialized", [](Component&) { return FieldValue(_admobInitialized.load()); });
  return &bindings;
}

void CmpSplash::Start() { StartRoutine(StartUp()); }

Routine CmpSplash::StartUp() {
  co_await WaitForSeconds(kStartDelay);
  Log::Info("Initializing Admob...");
  AdNetworkSdk::Installed().Initialize([](const InitializationStatus& status) {
    WriteAdapterReport(status);
    _admobInitialized = true;
  });
  StartRoutine(Wait());
  CheckGDPRConsent();
}

void CmpSplash::WriteAdapterReport(const InitializationStatus& status) {
  Log::Info("AdMob Initialized Successfully!");
  for (const AdapterStatus& adapter : status.adapters) {
    if (adapter.state == AdapterState::Ready) {
      Log::Info("Adapter : " + adapter.name + " Initialized Successfully");
    } else {
      Log::Warning("Adapter : " + adapter.name + " Failed to Initialize");
    }
  }
}

void CmpSplash::CheckGDPRConsent() {
  const Ref<CmpSplash> self(this);
  ConsentFlow::CheckGDPRConsent([self](const std::optional<ConsentError>& error) { Conclude(self, error); });
}

void CmpSplash::OnConsentInfoUpdated(const std::optional<ConsentError>& consentError) {
  Conclude(Ref<CmpSplash>(this), consentError);
}

// The flag is static, so an answer that comes after the scene has gone still
// sets it; only a live scene moves on.
void CmpSplash::Conclude(const Ref<CmpSplash>& self, const std::optional<ConsentError>& consentError) {
  ConsentFlow::OnConsentInfoUpdated(consentError, [self](bool concluded, bool answeredByForm) {
    _gdprConcluded = concluded;
    CmpSplash* splash = self.Get();
    if (splash) {
      splash->consentAnswered_ = true;
      splash->LoadLoadingSplash();
    }
    if (answeredByForm) Log::Info(std::string("_gdprConcluded: ") + (concluded ? "True" : "False"));
  });
}

void CmpSplash::LoadLoadingSplash() {
  const Ref<CmpSplash> self(this);
  AdNetworkSdk::Installed().ExecuteOnMainThread([self] {
    CmpSplash* splash = self.Get();
    if (!splash || splash->sceneLoadStarted) return;
    splash->sceneLoadStarted = true;
    splash->engine().LoadSceneAsync(splash->nextSceneName);
  });
}

// The limit lets the game go on when the consent SDK stays silent. An answer
// that came first stands: a player's refusal is never turned into consent
// because the next scene took a few frames to load.
Routine CmpSplash::Wait() {
  co_await WaitForSeconds(kConsentTimeLimit);
  if (!consentAnswered_) _gdprConcluded = true;
  LoadLoadingSplash();
}

}  // namespace stunt
