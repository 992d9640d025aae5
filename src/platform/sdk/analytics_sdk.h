#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace stunt {

// Kinds of consent the analytics service asks for, in the order the game declares them.
enum class AnalyticsConsentType { AnalyticsStorage, AdStorage, AdUserData, AdPersonalization };

enum class AnalyticsConsentStatus { Granted, Denied };

using AnalyticsConsent = std::map<AnalyticsConsentType, AnalyticsConsentStatus>;

// The analytics service: named events, screen views and the app-instance id.
// Callable from any thread; the id request completes on the SDK's own thread.
class AnalyticsSdk {
 public:
  // The service's standard screen-view event and its screen-name parameter.
  static constexpr std::string_view kEventScreenView = "screen_view";
  static constexpr std::string_view kParameterScreenName = "screen_name";

  // The id, or nothing when the request failed.
  using InstanceIdCallback = std::function<void(std::optional<std::string> id)>;

  virtual ~AnalyticsSdk() = default;

  virtual void SetConsent(const AnalyticsConsent& consent) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(std::string_view name) = 0;
  virtual void LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue) = 0;
  virtual void GetAnalyticsInstanceIdAsync(InstanceIdCallback done) = 0;
};

}  // namespace stunt
