#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace stunt {

// A boxed value of an impression's custom properties.
using AttributionValue = std::variant<bool, int64_t, double, std::string>;

// Options of the attribution SDK's start. Everything the game does not set
// stays at these defaults: off, zero or absent.
struct AttributionConfig {
  using InitCompletedCallback = std::function<void(int code)>;
  using AttributionCallback = std::function<void(int code, const std::optional<std::map<std::string, std::string>>&)>;

  bool debugMode = false;
  bool logEnabled = false;
  bool regionalPrivacyArea = false;
  bool childDirected = false;
  bool kidsApp = false;
  bool lowBandwidthReporting = false;
  int waitingIntervalSeconds = 0;
  std::string socialNetworkAppId;
  bool adPersonalizationEnabled = false;
  bool adUserDataEnabled = false;
  std::string customDeviceAdvertisingId;
  std::string customDomain;
  bool deferredDeepLinksEnabled = false;
  // May be called on any thread.
  InitCompletedCallback onInitCompleted;
  AttributionCallback onAttribution;
};

// The SDK's remote-settings switch.
struct AttributionRemoteSettings {
  bool enabled = false;
};

// One paid ad impression as the attribution service takes it.
struct AdImpressionRecord {
  std::string adPlatform;
  std::string mediationPlatform;
  std::optional<std::string> adAppId;
  std::optional<std::string> adUnitId;
  int adType = 0;
  double ecpm = 0.0;
  std::string currency;
  bool rendered = false;
  std::map<std::string, AttributionValue> customProperties;
};

// The attribution SDK: install attribution and ad revenue, keyed by the
// game's application key at the service.
class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;

  virtual void PreInitialize(const std::string& appKey) = 0;
  virtual void Initialize(const std::string& appKey, const AttributionConfig& config,
                          const AttributionRemoteSettings& remoteSettings) = 0;
  virtual void TrackAdImpression(const AdImpressionRecord& record) = 0;

  // The installed SDK, else the process's sim.
  static AttributionSdk& Installed();
  static void Install(AttributionSdk* sdk);
  // Uninstalls and puts the process's sim back to its defaults (every new Engine does this).
  static void ResetProcessState();

 private:
  static inline AttributionSdk* installed_ = nullptr;
};

}  // namespace stunt
