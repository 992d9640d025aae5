/*
 * Moves configuration values through stages: a successful fetch copies the server's values aside,
 * activation makes them the active ones, and GetValue looks there before the defaults. Setting
 * defaults, fetching and activating finish in tasks on the worker, which call back after the mutex
 * is released, so a callback may use the SDK again. A changed server value is therefore not seen
 * until both a fetch and an activation have completed.
 */
#include "platform/sdk/sim_remote_config_sdk.h"

#include <fstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/sdk/sim_network.h"

namespace stunt {

void SimRemoteConfigSdk::SetDefaultsAsync(const RemoteDefaults& defaults, TaskCallback done) {
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : defaults) texts[key] = BoxedText(value);
  {
    std::lock_guard lock(mutex_);
    // Recorded at once, while GetValue sees the new defaults only after the worker's task has run.
    lastDefaults_ = defaults;
  }
  worker_.Post([this, texts = std::move(texts), done = std::move(done)]() mutable {
    {
      std::lock_guard lock(mutex_);
      // Replaces the whole set: a key missing from the new defaults is gone.
      defaults_ = std::move(texts);
    }
    if (done) done(ServiceTaskStatus::Completed);
  });
}

void SimRemoteConfigSdk::FetchAsync(double cacheExpirationSeconds, TaskCallback done) {
  {
    std::lock_guard lock(mutex_);
    ++fetchCount_;
    // Only recorded: a recent fetch does not make this one be skipped.
    lastCacheExpiration_ = cacheExpirationSeconds;
  }
  // Whether the fetch reaches the service is settled when it goes out.
  const bool online = SimNetwork::Online();
  worker_.Post([this, online, done = std::move(done)] { CompleteFetch(online, done); });
}

void SimRemoteConfigSdk::CompleteFetch(bool online, const TaskCallback& done) {
  ServiceTaskStatus status = ServiceTaskStatus::Completed;
  {
    std::lock_guard lock(mutex_);
    // Without a network the task faults as a fetch the service never saw.
    switch (online ? fetchOutcome_ : FetchOutcome::TaskFails) {
      case FetchOutcome::Succeeds:
        // A copy, so later changes to the server's values need another fetch. Values fetched
        // earlier but not yet activated are overwritten.
        fetched_ = server_;
        // Only a success sets the time; the failing cases change the status alone and keep the
        // time of the last success.
        info_ = {LastFetchStatus::Success, fetchTimeMs_};
        break;
      case FetchOutcome::TaskFails:
        info_.lastFetchStatus = LastFetchStatus::Failure;
        status = ServiceTaskStatus::Faulted;
        break;
      case FetchOutcome::CompletesWithoutSuccess:
        // The task still reports Completed here, so the caller learns of the failure only from
        // Info.
        info_.lastFetchStatus = LastFetchStatus::Failure;
        break;
    }
  }
  if (done) done(status);
}

RemoteFetchInfo SimRemoteConfigSdk::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

void SimRemoteConfigSdk::ActivateAsync(TaskCallback done) {
  {
    std::lock_guard lock(mutex_);
    ++activateCount_;
  }
  worker_.Post([this, done = std::move(done)] { CompleteActivation(done); });
}

void SimRemoteConfigSdk::CompleteActivation(const TaskCallback& done) {
  ServiceTaskStatus status = ServiceTaskStatus::Completed;
  {
    std::lock_guard lock(mutex_);
    if (!activationSucceeds_) {
      // The fetched values stay in place, so a later activation can still apply them.
      status = ServiceTaskStatus::Faulted;
    } else if (fetched_) {
      // The active set is replaced, not merged, so keys the server dropped fall back to their
      // defaults. With nothing fetched, the activation completes and changes nothing.
      active_ = std::move(*fetched_);
      // Moving from the optional's value does not empty the optional; without the reset the next
      // activation would install the moved-from map.
      fetched_.reset();
    }
  }
  if (done) done(status);
}

RemoteConfigValue SimRemoteConfigSdk::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  // With a default of "1" and an active "2" the result is "2" from Remote. A key found in neither
  // map gives a default-constructed value.
  if (const auto it = active_.find(key); it != active_.end()) {
    return RemoteConfigValue(it->second, RemoteConfigValue::Source::Remote);
  }
  if (const auto it = defaults_.find(key); it != defaults_.end()) {
    return RemoteConfigValue(it->second, RemoteConfigValue::Source::Default);
  }
  return RemoteConfigValue();
}

void SimRemoteConfigSdk::SetServerValues(std::map<std::string, std::string> values) {
  std::lock_guard lock(mutex_);
  // Takes effect for the game only after the next successful fetch and activation.
  server_ = std::move(values);
}

void SimRemoteConfigSdk::SetServerValue(const std::string& key, std::string text) {
  std::lock_guard lock(mutex_);
  server_[key] = std::move(text);
}

bool SimRemoteConfigSdk::LoadServerValuesFromJson(const nlohmann::json& values, std::string_view origin) {
  // Returns before the server's values are touched, so a bad document leaves them as they were.
  if (!values.is_object()) {
    Log::Error("SimRemoteConfigSdk: remote values in '" + std::string(origin) + "' are not a JSON object");
    return false;
  }
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : values.items()) {
    if (value.is_string()) {
      // Taken as the bare text; dump would put quotes around it.
      texts[key] = value.get<std::string>();
    } else if (value.is_boolean()) {
      // Booleans and floating-point numbers use the same conversions as BoxedText, so a value
      // reads the same whether it comes from the server or from the defaults.
      texts[key] = RemoteConfigValue::BooleanText(value.get<bool>());
    } else if (value.is_number_integer()) {
      // Covers signed and unsigned integers, written as plain digits: 42 becomes "42".
      texts[key] = value.dump();
    } else if (value.is_number_float()) {
      texts[key] = RemoteConfigValue::DoubleText(value.get<double>());
    } else {
      // Null, arrays and nested objects end up here. The other keys are still taken and the call
      // still returns true.
      Log::Error("SimRemoteConfigSdk: remote value '" + key + "' in '" + std::string(origin) +
                 "' is not a string, boolean or number; skipped");
    }
  }
  // Replaces all earlier server values, including those set one by one with SetServerValue.
  SetServerValues(std::move(texts));
  return true;
}

bool SimRemoteConfigSdk::LoadServerValuesFromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Log::Error("SimRemoteConfigSdk: cannot open remote values file '" + path + "'");
    return false;
  }
  // With exceptions turned off, a syntax error gives a discarded value instead of throwing.
  const nlohmann::json values = nlohmann::json::parse(in, nullptr, false);
  if (values.is_discarded()) {
    Log::Error("SimRemoteConfigSdk: remote values file '" + path + "' is not valid JSON");
    return false;
  }
  return LoadServerValuesFromJson(values, path);
}

void SimRemoteConfigSdk::SetFetchOutcome(FetchOutcome outcome) {
  std::lock_guard lock(mutex_);
  fetchOutcome_ = outcome;
}

void SimRemoteConfigSdk::SetActivationSucceeds(bool succeeds) {
  std::lock_guard lock(mutex_);
  activationSucceeds_ = succeeds;
}

void SimRemoteConfigSdk::SetFetchTimeMs(int64_t fetchTimeMs) {
  std::lock_guard lock(mutex_);
  fetchTimeMs_ = fetchTimeMs;
}

std::optional<RemoteDefaults> SimRemoteConfigSdk::LastDefaults() const {
  std::lock_guard lock(mutex_);
  // Empty until SetDefaultsAsync is called, and again after Reset, which tells no call apart from
  // a call with no defaults.
  return lastDefaults_;
}

std::map<std::string, std::string> SimRemoteConfigSdk::ServerValues() const {
  std::lock_guard lock(mutex_);
  return server_;
}

int SimRemoteConfigSdk::FetchCount() const {
  std::lock_guard lock(mutex_);
  return fetchCount_;
}

std::optional<double> SimRemoteConfigSdk::LastCacheExpiration() const {
  std::lock_guard lock(mutex_);
  // Empty until the first fetch, so an expiration of 0 can be told from no fetch at all.
  return lastCacheExpiration_;
}

int SimRemoteConfigSdk::ActivateCount() const {
  std::lock_guard lock(mutex_);
  return activateCount_;
}

void SimRemoteConfigSdk::Reset() {
  std::lock_guard lock(mutex_);
  defaults_.clear();
  active_.clear();
  // Drops values fetched but not activated, so a later activation cannot bring them back.
  fetched_.reset();
  server_.clear();
  info_ = RemoteFetchInfo{};
  fetchOutcome_ = FetchOutcome::Succeeds;
  activationSucceeds_ = true;
  fetchTimeMs_ = kDefaultFetchTimeMs;
  lastDefaults_.reset();
  fetchCount_ = 0;
  lastCacheExpiration_.reset();
  activateCount_ = 0;
}

// Gives the text form in which defaults are stored, choosing the overload by the type the variant
// holds: the integer 5 becomes "5", while a bool goes through BooleanText.
std::string SimRemoteConfigSdk::BoxedText(const RemoteDefault& value) {
  struct Visitor {
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(bool b) const { return RemoteConfigValue::BooleanText(b); }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return RemoteConfigValue::DoubleText(d); }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace stunt
