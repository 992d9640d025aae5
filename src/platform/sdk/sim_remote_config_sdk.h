#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/sdk/remote_config_sdk.h"
#include "platform/sdk/service_sdk_worker.h"

namespace stunt {

// The remote-configuration store on the host. A test or the program sets what
// the service would send ("server values") and how fetches and activation
// end; completions run on the worker thread. A fetch made without a network
// faults, whatever the steering says.
class SimRemoteConfigSdk : public RemoteConfigSdk {
 public:
  enum class FetchOutcome {
    Succeeds,                 // task completes, last fetch status Success, server values fetched
    TaskFails,                // task faults (no network), last fetch status Failure
    CompletesWithoutSuccess,  // task completes but the last fetch status is Failure (throttled)
  };

  explicit SimRemoteConfigSdk(ServiceSdkWorker& worker) : worker_(worker) {}

  void SetDefaultsAsync(const RemoteDefaults& defaults, TaskCallback done) override;
  void FetchAsync(double cacheExpirationSeconds, TaskCallback done) override;
  RemoteFetchInfo Info() const override;
  void ActivateAsync(TaskCallback done) override;
  RemoteConfigValue GetValue(const std::string& key) const override;

  // Steering. Server values replace the whole set the service sends.
  void SetServerValues(std::map<std::string, std::string> values);
  void SetServerValue(const std::string& key, std::string text);
  // A JSON object of key to string, boolean or number; other values are
  // skipped with an error line. False (with an error line) when not an object.
  bool LoadServerValuesFromJson(const nlohmann::json& values, std::string_view origin);
  bool LoadServerValuesFromFile(const std::string& path);
  void SetFetchOutcome(FetchOutcome outcome);
  void SetActivationSucceeds(bool succeeds);
  // The fetch time a successful fetch records; fixed so a run replays byte for byte.
  void SetFetchTimeMs(int64_t fetchTimeMs);

  // Observations.
  std::optional<RemoteDefaults> LastDefaults() const;  // as handed to SetDefaultsAsync
  std::map<std::string, std::string> ServerValues() const;
  int FetchCount() const;
  std::optional<double> LastCacheExpiration() const;
  int ActivateCount() const;

  // An empty store, fetches succeed with no server values, activation succeeds.
  void Reset();

  static constexpr int64_t kDefaultFetchTimeMs = 1704067200000;  // 2024-01-01 00:00:00 UTC

 private:
  static std::string BoxedText(const RemoteDefault& value);
  void CompleteFetch(bool online, const TaskCallback& done);
  void CompleteActivation(const TaskCallback& done);

  ServiceSdkWorker& worker_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> active_;
  std::optional<std::map<std::string, std::string>> fetched_;
  std::map<std::string, std::string> server_;
  RemoteFetchInfo info_;
  FetchOutcome fetchOutcome_ = FetchOutcome::Succeeds;
  bool activationSucceeds_ = true;
  int64_t fetchTimeMs_ = kDefaultFetchTimeMs;
  std::optional<RemoteDefaults> lastDefaults_;
  int fetchCount_ = 0;
  std::optional<double> lastCacheExpiration_;
  int activateCount_ = 0;
};

}  // namespace stunt
