#pragma once

#include <mutex>

#include "platform/sdk/service_core.h"
#include "platform/sdk/service_sdk_worker.h"

namespace stunt {

// The core on the host: the dependency check reports the status a test or the
// program set, on the worker thread.
class SimServiceCore : public ServiceCore {
 public:
  explicit SimServiceCore(ServiceSdkWorker& worker) : worker_(worker) {}

  void CheckAndFixDependenciesAsync(DependencyCallback done) override;
  const ServiceApp& DefaultApp() override { return app_; }

  // Steering.
  void SetDependencyStatus(DependencyStatus status);
  // Observations.
  DependencyStatus Status() const;
  int DependencyChecks() const;

  // Available, no checks made.
  void Reset();

 private:
  ServiceSdkWorker& worker_;
  const ServiceApp app_{"[DEFAULT]"};
  mutable std::mutex mutex_;
  DependencyStatus status_ = DependencyStatus::Available;
  int checks_ = 0;
};

}  // namespace stunt
