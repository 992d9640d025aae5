#pragma once

#include <chrono>

#include "platform/sdk/service_sdk.h"
#include "platform/sdk/service_sdk_worker.h"
#include "platform/sdk/sim_analytics_sdk.h"
#include "platform/sdk/sim_messaging_sdk.h"
#include "platform/sdk/sim_remote_config_sdk.h"
#include "platform/sdk/sim_service_core.h"

namespace stunt {

// The whole service SDK family on the host, with one worker thread on which
// every asynchronous completion runs (never the game's main thread). Steer
// and observe it through its parts:
//   sim.core().SetDependencyStatus(DependencyStatus::UnavailableMissing);
//   sim.remoteConfig().SetFetchOutcome(SimRemoteConfigSdk::FetchOutcome::TaskFails);
//   sim.Drain();  sim.analytics().EventNames();
class SimServiceSdk : public ServiceSdk {
 public:
  SimServiceSdk();
  // The worker finishes what is pending before the parts go.
  ~SimServiceSdk() override;

  // The process's sim, used while no other SDK is installed.
  static SimServiceSdk& Default();

  ServiceCore& Core() override { return core_; }
  AnalyticsSdk& Analytics() override { return analytics_; }
  RemoteConfigSdk& RemoteConfig() override { return remoteConfig_; }
  MessagingSdk& Messaging() override { return messaging_; }

  SimServiceCore& core() { return core_; }
  SimAnalyticsSdk& analytics() { return analytics_; }
  SimRemoteConfigSdk& remoteConfig() { return remoteConfig_; }
  SimMessagingSdk& messaging() { return messaging_; }
  ServiceSdkWorker& worker() { return worker_; }

  // Every completion waits this long (real time) before it runs.
  void SetLatency(std::chrono::milliseconds latency) { worker_.SetLatency(latency); }
  // Completions wait until released (a test can then act "before the SDK answers").
  void HoldCompletions() { worker_.Hold(); }
  void ReleaseCompletions() { worker_.Release(); }
  // Blocks until every pending completion, and what they started, has run.
  void Drain() { worker_.Drain(); }

  // Runs what is pending, then back to defaults: dependencies available,
  // no latency, nothing recorded, an empty store, no handlers.
  void Reset();

 private:
  // Declared first: the parts post to it, and it must outlive their pending work.
  ServiceSdkWorker worker_;
  SimServiceCore core_{worker_};
  SimAnalyticsSdk analytics_{worker_};
  SimRemoteConfigSdk remoteConfig_{worker_};
  SimMessagingSdk messaging_{worker_};
};

}  // namespace stunt
