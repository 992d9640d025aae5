/*
 * Takes the ad SDK from the component's start to the configured after-start actions, through
 * routines and callbacks. StartUp picks one of two paths, and both lead to OnInitializedRoutine.
 * That routine is held back by _gdprConcluded, which is either copied from the consent scene or
 * written when the consent flow answers. The callbacks given out on the way hold a Ref and look
 * the component up again when they run, so an answer that outlives the component does nothing.
 */
#include "ads/ad_mob_initialization.h"

#include <utility>

#include "ads/ad_manager.h"
#include "ads/cmp_splash.h"
#include "ads/connection_detector.h"
#include "ads/consent_flow.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdk/ad_network_sdk.h"

namespace stunt {

namespace {

const RecordBindings& InitializedEventRecord() {
  using Event = AdMobInitialization::OnInitializedEvent;
  static const RecordBindings record =
      RecordBindings("OnInitializedEvent").Field("Delay", &Event::Delay).Field("Action", &Event::Action);
  return record;
}

}  // namespace

const ClassBindings* AdMobInitialization::GetBindings() const {
  // Built on the first call and shared by all instances. The OpFn entries adapt methods that
  // return a routine or need an argument; Init bound this way clears the stored callback.
  static const ClassBindings bindings =
      ClassBindings("AdMobInitialization")
          .Op("CheckGDPRConsent", &AdMobInitialization::CheckGDPRConsent)
          .Field("_minimumRamRequired", &AdMobInitialization::_minimumRamRequired)
          .Field("_gdprConcluded", &AdMobInitialization::_gdprConcluded)
          .Record("_onInitializedEvents", &AdMobInitialization::_onInitializedEvents, InitializedEventRecord())
          .Field("_initializationCallback", &AdMobInitialization::_initializationCallback)
          .OpFn("OnInitializedRoutine",
                [](Component& c) { c.StartRoutine(static_cast<AdMobInitialization&>(c).OnInitializedRoutine()); })
          .OpFn("OnConsentInfoUpdated",
                [](Component& c) { static_cast<AdMobInitialization&>(c).OnConsentInfoUpdated(std::nullopt); })
          .OpFn("Init", [](Component& c) { static_cast<AdMobInitialization&>(c).Init(nullptr); });
  return &bindings;
}

void AdMobInitialization::Start() { StartRoutine(StartUp()); }

// Replaces any earlier callback. It runs only where StartUp initialises the SDK itself; the
// consent-scene path does not call it.
void AdMobInitialization::Init(Action callback) { _initializationCallback = std::move(callback); }

AdManager* AdMobInitialization::Manager() const { return gameObject()->GetComponentInParent<AdManager>(); }

// A missing detector counts as offline, so a wait on this lasts until a detector exists and
// reports a connection.
bool AdMobInitialization::Connected() {
  const ConnectionDetector* detector = ConnectionDetector::Main;
  return detector && detector->Available();
}

Routine AdMobInitialization::StartUp() {
  if (Device::Installed().SystemMemorySizeMb() < _minimumRamRequired) co_return;
  const AdManager* manager = Manager();
  if (!manager) {
    Log::Error("AdMobInitialization on '" + gameObject()->name() + "': no AdManager above it; ads stay off");
    co_return;
  }
  const Ref<AdMobInitialization> self(this);
  if (manager->_useCmpScene) {
    // Copied once: a false value keeps OnInitializedRoutine waiting until a consent answer on this
    // component sets the flag.
    _gdprConcluded = CmpSplash::_gdprConcluded;
    AdNetworkSdk::Installed().ExecuteOnMainThread([self] {
      if (AdMobInitialization* start = self.Get()) start->StartRoutine(start->OnInitializedRoutine());
    });
    co_return;
  }
  co_await WaitForSeconds(kStartDelay);
  Log::Info("Initializing Admob...");
  // Initialisation is requested without waiting for a connection, consent only once online. Either
  // may finish first, because OnInitializedRoutine waits for both.
  AdNetworkSdk::Installed().Initialize([self](const InitializationStatus& status) { OnSdkInitialized(self, status); });
  WaitUntil online([] { return Connected(); });
  co_await online;
  CheckGDPRConsent();
}

// May run on the SDK's thread: only the report (log lines) happens here; the
// component is touched on the main thread.
void AdMobInitialization::OnSdkInitialized(const Ref<AdMobInitialization>& self, const InitializationStatus& status) {
  CmpSplash::WriteAdapterReport(status);
  AdNetworkSdk::Installed().ExecuteOnMainThread([self] {
    AdMobInitialization* start = self.Get();
    if (!start) return;
    RunAction(start->_initializationCallback);
    start->StartRoutine(start->OnInitializedRoutine());
  });
}

void AdMobInitialization::CheckGDPRConsent() {
  const Ref<AdMobInitialization> self(this);
  ConsentFlow::CheckGDPRConsent([self](const std::optional<ConsentError>& error) {
    if (AdMobInitialization* start = self.Get()) start->OnConsentInfoUpdated(error);
  });
}

void AdMobInitialization::OnConsentInfoUpdated(const std::optional<ConsentError>& consentError) {
  const Ref<AdMobInitialization> self(this);
  ConsentFlow::OnConsentInfoUpdated(consentError, [self](bool concluded, bool) {
    if (AdMobInitialization* start = self.Get()) start->_gdprConcluded = concluded;
  });
}

// The waits are named awaitables: g++ 12 destroys the temporaries of a
// co_await operand twice.
Routine AdMobInitialization::OnInitializedRoutine() {
  // The three waits run in turn and a condition once passed is not checked again, so a connection
  // lost during the delays below does not hold back the remaining actions.
  WaitUntil concluded([this] { return _gdprConcluded; });
  co_await concluded;
  const AdManager* manager = Manager();
  if (!manager) co_return;
  WaitUntil initialized(manager->_waitForInitialization);
  co_await initialized;
  WaitUntil online([] { return Connected(); });
  co_await online;
  // The delays add up: entries of 1 and 2 seconds fire at 1 and 3 seconds. The index is checked
  // again after each wait because the list may have become shorter meanwhile.
  for (size_t i = 0; i < _onInitializedEvents.size(); ++i) {
    co_await WaitForSeconds(_onInitializedEvents[i].Delay);
    if (i < _onInitializedEvents.size()) _onInitializedEvents[i].Action.Invoke();
  }
}

}  // namespace stunt
