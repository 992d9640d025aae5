#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/attribution_sdk.h"

namespace stunt {

// The attribution SDK on the host: records what it was told, in call order,
// and answers its two callbacks when a test or the program says so.
//
//   sim.Calls();                 // {"PreInitialize", "Initialize", "TrackAdImpression"}
//   sim.AnswerInitialization(0);
//   sim.AnswerAttribution(0, std::nullopt);
class SimAttributionSdk : public AttributionSdk {
 public:
  struct InitializeRecord {
    std::string appKey;
    AttributionConfig config;
    AttributionRemoteSettings remoteSettings;
  };

  static SimAttributionSdk& Default();

  void PreInitialize(const std::string& appKey) override;
  void Initialize(const std::string& appKey, const AttributionConfig& config,
                  const AttributionRemoteSettings& remoteSettings) override;
  void TrackAdImpression(const AdImpressionRecord& record) override;

  // Runs the callbacks of the last initialisation on the calling thread;
  // false when the SDK was not initialised or the callback is absent.
  bool AnswerInitialization(int code);
  bool AnswerAttribution(int code, const std::optional<std::map<std::string, std::string>>& attribution);

  // Observations.
  std::vector<std::string> Calls() const;
  std::vector<std::string> PreInitializeKeys() const;
  std::vector<InitializeRecord> Initializations() const;
  std::vector<AdImpressionRecord> Impressions() const;

  void Reset();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<std::string> preInitializeKeys_;
  std::vector<InitializeRecord> initializations_;
  std::vector<AdImpressionRecord> impressions_;
};

}  // namespace stunt
