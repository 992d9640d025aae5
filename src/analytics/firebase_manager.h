#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/default_value.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/sdk/remote_config_value.h"
#include "platform/sdk/service_sdk.h"

namespace stunt {

// The one gateway to the analytics, remote-configuration and push-messaging
// services. Every event and every remote read in the game goes through Main:
//
//   if (auto* m = FirebaseManager::Main) m->LogEvent("mode1_lvl3_win");
//   if (auto* m = FirebaseManager::Main; m && m->dataLoaded) allAds = m->GetBool("AllAds");
//
// Start-up runs on the SDK's completions, off the main thread. What they share
// with the main thread: the offline event list (one lock), the store handle and
// the two readiness flags (atomics that go from false to true once, each
// published after the state it announces) and the instance id (its own lock).
// All public operations are for the main thread.
class FirebaseManager : public Component {
 public:
  FirebaseManager();
  ~FirebaseManager() override;

  // The live manager; the first one created keeps it for the whole run.
  static FirebaseManager* Main;

  // True once dependencies resolved and queued events were sent.
  std::atomic<bool> Initialized{false};
  // True once fetched remote values were activated.
  std::atomic<bool> dataLoaded{false};
  // The analytics app-instance id once obtained.
  std::optional<std::string> Firebase_Instance_ID() const;

  // Remote-configuration defaults, configured by the scene before the manager
  // first becomes active; start-up registers a copy taken at that moment.
  std::vector<DefaultValue> _defaultValues;

  void LogEvent(const std::string& name);
  // Writes who logged it first; the sender's text is its object's name, empty when absent.
  void LogEvent(const std::string& name, Object* sender);
  void LogEvent(const std::string& name, const Ref<Object>& sender);
  void SetScreen(const std::string& screenName, Object* sender);
  void SetScreen(const std::string& screenName, const Ref<Object>& sender);

  // Remote values. Before the store exists every getter writes the
  // not-yet-initialized warning and answers the type's zero; the TryGet forms
  // also return false then. List getters split at every ";" (empty pieces
  // stay); pieces that do not parse as the type are left out with one warning.
  // Numbers use "." as decimal point whatever the device locale.
  std::string GetString(const std::string& key) const;
  bool GetBool(const std::string& key) const;
  int64_t GetLong(const std::string& key) const;
  double GetDouble(const std::string& key) const;
  std::vector<std::string> GetStrings(const std::string& key) const;
  std::vector<bool> GetBools(const std::string& key) const;
  std::vector<int64_t> GetLongs(const std::string& key) const;
  std::vector<double> GetDoubles(const std::string& key) const;

  bool TryGetString(const std::string& key, std::string& value) const;
  bool TryGetBool(const std::string& key, bool& value) const;
  bool TryGetLong(const std::string& key, int64_t& value) const;
  bool TryGetDouble(const std::string& key, double& value) const;
  bool TryGetStrings(const std::string& key, std::vector<std::string>& value) const;
  bool TryGetBools(const std::string& key, std::vector<bool>& value) const;
  bool TryGetLongs(const std::string& key, std::vector<int64_t>& value) const;
  bool TryGetDoubles(const std::string& key, std::vector<double>& value) const;

  // The events waiting for the analytics service, in call order (a copy).
  std::vector<std::string> OfflineEvents() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const ClassBindings* GetBindings() const override;

  // The text a sender is reported by.
  static std::string SenderText(Object* sender);

 private:
  // Lets completions that outlive the manager find it gone.
  struct Lifeline;

  // Start-up steps, run by the SDK's completions.
  void OnDependenciesChecked(DependencyStatus status);
  void FlushOfflineEvents();
  void RequestInstanceId();
  void SetUpRemoteConfig();
  void OnDefaultsSet();
  void OnFetched(ServiceTaskStatus status);
  void OnActivated(ServiceTaskStatus status, int64_t fetchTimeMs);
  void SetUpMessaging();

  RemoteDefaults BuildDefaults() const;
  RemoteConfigSdk* StoreOrWarn(const std::string& key) const;
  // Fetched values that do not read as their default's type, or fall outside
  // the range the game can use, are set aside with one warning each: the
  // getters then answer the shipped default.
  void SetAsideUnusableFetchedValues(const RemoteConfigSdk& store);
  RemoteConfigValue ValueOf(const RemoteConfigSdk& store, const std::string& key) const;

  std::shared_ptr<Lifeline> lifeline_;
  ServiceSdk* services_ = nullptr;
  bool duplicate_ = false;
  std::vector<DefaultValue> startDefaults_;

  mutable std::mutex _offlineEventsMutex;
  std::vector<std::string> _offlineEvents;
  std::atomic<RemoteConfigSdk*> _remoteConfig{nullptr};
  std::atomic<const ServiceApp*> _app{nullptr};
  mutable std::mutex setAsideMutex_;
  std::map<std::string, std::string> setAside_;  // key -> the default text that stays
  mutable std::mutex instanceIdMutex_;
  std::optional<std::string> instanceId_;
};

}  // namespace stunt
