#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "platform/sdk/remote_config_value.h"
#include "platform/sdk/service_core.h"

namespace stunt {

// A default as the game hands it over: text, boolean, 64-bit integer or 64-bit float.
using RemoteDefault = std::variant<std::string, bool, int64_t, double>;
using RemoteDefaults = std::map<std::string, RemoteDefault>;

enum class LastFetchStatus { Success, Failure, Pending };

const char* LastFetchStatusName(LastFetchStatus status);

struct RemoteFetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  int64_t fetchTimeMs = 0;  // of the last successful fetch, since the Unix epoch (UTC)
};

// The remote-configuration store: defaults shipped with the game, values
// fetched from the service, and the active values the game reads. Callable
// from any thread; completions run on the SDK's own thread.
class RemoteConfigSdk {
 public:
  using TaskCallback = std::function<void(ServiceTaskStatus)>;

  virtual ~RemoteConfigSdk() = default;

  // The defaults are in force once `done` runs.
  virtual void SetDefaultsAsync(const RemoteDefaults& defaults, TaskCallback done) = 0;
  // A cache expiration of zero always asks the service.
  virtual void FetchAsync(double cacheExpirationSeconds, TaskCallback done) = 0;
  virtual RemoteFetchInfo Info() const = 0;
  // Fetched values become the active ones.
  virtual void ActivateAsync(TaskCallback done) = 0;
  // The active value, else the default, else the empty value.
  virtual RemoteConfigValue GetValue(const std::string& key) const = 0;
};

}  // namespace stunt
