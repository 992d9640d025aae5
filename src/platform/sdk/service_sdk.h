#pragma once

#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/messaging_sdk.h"
#include "platform/sdk/remote_config_sdk.h"
#include "platform/sdk/service_core.h"

namespace stunt {

// The analytics, remote-configuration and push-messaging SDKs of one vendor,
// sharing one core (dependency check, app instance).
class ServiceSdk {
 public:
  virtual ~ServiceSdk() = default;

  virtual ServiceCore& Core() = 0;
  virtual AnalyticsSdk& Analytics() = 0;
  // The default instance of the remote-configuration store.
  virtual RemoteConfigSdk& RemoteConfig() = 0;
  virtual MessagingSdk& Messaging() = 0;

  // The SDK the game talks to: the installed one, else the process's sim.
  static ServiceSdk& Installed();
  // The installed SDK must outlive every use; install null to go back to the sim.
  static void Install(ServiceSdk* sdk);
  // Uninstalls and puts the process's sim back to its defaults (every new Engine does this).
  static void ResetProcessState();

 private:
  static inline ServiceSdk* installed_ = nullptr;
};

}  // namespace stunt
