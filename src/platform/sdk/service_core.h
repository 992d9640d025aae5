#pragma once

#include <functional>
#include <string>

namespace stunt {

// What the dependency check of the service SDK family reports. Only Available
// means that analytics, remote configuration and messaging may be used.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

// Final state of one of the family's asynchronous operations.
enum class ServiceTaskStatus { Completed, Faulted, Canceled };

const char* ServiceTaskStatusName(ServiceTaskStatus status);

// The family's app instance; the game only keeps the handle.
struct ServiceApp {
  std::string name;
};

// The shared core of the analytics, remote-configuration and messaging SDKs.
// Completions run on the SDK's own thread, never on the game's main thread.
class ServiceCore {
 public:
  using DependencyCallback = std::function<void(DependencyStatus)>;

  virtual ~ServiceCore() = default;

  virtual void CheckAndFixDependenciesAsync(DependencyCallback done) = 0;
  virtual const ServiceApp& DefaultApp() = 0;
};

}  // namespace stunt
