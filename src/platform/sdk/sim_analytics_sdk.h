#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/service_sdk_worker.h"

namespace stunt {

// The analytics service on the host: records everything the game sends, in
// order, for tests and the transcript to read.
class SimAnalyticsSdk : public AnalyticsSdk {
 public:
  struct LoggedEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
    bool operator==(const LoggedEvent&) const = default;
  };

  explicit SimAnalyticsSdk(ServiceSdkWorker& worker) : worker_(worker) {}

  void SetConsent(const AnalyticsConsent& consent) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogEvent(std::string_view name) override;
  void LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue) override;
  void GetAnalyticsInstanceIdAsync(InstanceIdCallback done) override;

  // Steering: the id the next requests return; std::nullopt makes them fail.
  void SetInstanceId(std::optional<std::string> id);

  // Observations.
  std::vector<LoggedEvent> Events() const;
  // Names of every event, screen views included, in the order sent.
  std::vector<std::string> EventNames() const;
  // The names from index `first` on (for observers that follow the run).
  std::vector<std::string> EventNamesSince(size_t first) const;
  size_t EventCount() const;
  // Screen names of the screen-view events, in order.
  std::vector<std::string> ScreenViews() const;
  // The consent map last set, nothing when none was set.
  std::optional<AnalyticsConsent> Consent() const;
  // The collection switch last set, nothing when never set.
  std::optional<bool> CollectionEnabled() const;
  int InstanceIdRequests() const;
  void ClearEvents();

  // No records; the id back to its default.
  void Reset();

  static constexpr const char* kDefaultInstanceId = "sim-app-instance-0001";

 private:
  ServiceSdkWorker& worker_;
  mutable std::mutex mutex_;
  std::vector<LoggedEvent> events_;
  // events_.size(), readable without the lock: observers ask every frame.
  std::atomic<size_t> eventCount_{0};
  std::optional<AnalyticsConsent> consent_;
  std::optional<bool> collectionEnabled_;
  std::optional<std::string> instanceId_ = std::string(kDefaultInstanceId);
  int instanceIdRequests_ = 0;
};

}  // namespace stunt
