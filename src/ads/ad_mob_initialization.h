#pragma once

#include <optional>
#include <vector>

#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/sdk/ad_network_types.h"
#include "platform/sdk/consent_sdk.h"

namespace stunt {

class AdManager;

// The ad SDK's start-up, a child of the ad manager for the whole run. In
// consent-scene mode (the manager's _useCmpScene) it takes the consent scene's
// answer once, when it starts; otherwise it starts the SDK itself after 0.2 s
// and asks for consent once the device is online. Either way it then runs the
// configured after-start actions, each after its delay, once consent, the SDK
// and a connection are all there. A device with less memory than
// `_minimumRamRequired` never starts the SDK.
class AdMobInitialization : public Component {
 public:
  static constexpr double kStartDelay = 0.2;

  struct OnInitializedEvent {
    float Delay = 0.0f;  // seconds of game time before the reaction
    EventList Action;    // the configured reactions
  };

  const ClassBindings* GetBindings() const override;
  void Start() override;

  void Init(Action callback);
  void CheckGDPRConsent();
  void OnConsentInfoUpdated(const std::optional<ConsentError>& consentError);
  Routine OnInitializedRoutine();

  // Scene configuration.
  int _minimumRamRequired = 0;
  std::vector<OnInitializedEvent> _onInitializedEvents;

  // Run when the SDK reports its start complete. The SDK may complete on its
  // own thread; the callback is always run on the main thread, in the frame
  // after the completion, just before OnInitializedRoutine starts.
  Action _initializationCallback;
  bool _gdprConcluded = false;

 private:
  Routine StartUp();
  AdManager* Manager() const;
  static void OnSdkInitialized(const Ref<AdMobInitialization>& self, const InitializationStatus& status);
  static bool Connected();
};

}  // namespace stunt
