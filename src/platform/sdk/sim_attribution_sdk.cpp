/*
 * Records attribution calls in vectors under one mutex and lets the host trigger the answers by
 * hand. Each SDK call adds its name to a shared call list and its arguments to a list of its own,
 * so order and details can be checked separately. Nothing is answered until one of the Answer
 * methods is called, and these use the callbacks stored with the newest initialization.
 */
#include "platform/sdk/sim_attribution_sdk.h"

namespace stunt {

SimAttributionSdk& SimAttributionSdk::Default() {
  static SimAttributionSdk sim;
  return sim;
}

void SimAttributionSdk::PreInitialize(const std::string& appKey) {
  std::lock_guard lock(mutex_);
  calls_.emplace_back("PreInitialize");
  preInitializeKeys_.push_back(appKey);
}

void SimAttributionSdk::Initialize(const std::string& appKey, const AttributionConfig& config,
                                   const AttributionRemoteSettings& remoteSettings) {
  std::lock_guard lock(mutex_);
  calls_.emplace_back("Initialize");
  initializations_.push_back({appKey, config, remoteSettings});
}

void SimAttributionSdk::TrackAdImpression(const AdImpressionRecord& record) {
  std::lock_guard lock(mutex_);
  calls_.emplace_back("TrackAdImpression");
  impressions_.push_back(record);
}

bool SimAttributionSdk::AnswerInitialization(int code) {
  AttributionConfig::InitCompletedCallback callback;
  {
    // The callback is copied under the lock and run after it is released. The mutex is not
    // recursive, so a callback that called back into this object, for instance to
    // TrackAdImpression, would otherwise deadlock.
    std::lock_guard lock(mutex_);
    if (initializations_.empty()) return false;
    callback = initializations_.back().config.onInitCompleted;
  }
  if (!callback) return false;
  callback(code);
  return true;
}

bool SimAttributionSdk::AnswerAttribution(int code,
                                          const std::optional<std::map<std::string, std::string>>& attribution) {
  AttributionConfig::AttributionCallback callback;
  {
    std::lock_guard lock(mutex_);
    if (initializations_.empty()) return false;
    // After two Initialize calls only the second one's callback is reached; the first stays in the
    // records.
    callback = initializations_.back().config.onAttribution;
  }
  if (!callback) return false;
  callback(code, attribution);
  return true;
}

std::vector<std::string> SimAttributionSdk::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> SimAttributionSdk::PreInitializeKeys() const {
  std::lock_guard lock(mutex_);
  return preInitializeKeys_;
}

std::vector<SimAttributionSdk::InitializeRecord> SimAttributionSdk::Initializations() const {
  std::lock_guard lock(mutex_);
  return initializations_;
}

std::vector<AdImpressionRecord> SimAttributionSdk::Impressions() const {
  std::lock_guard lock(mutex_);
  return impressions_;
}

// Also drops the stored callbacks, so both Answer methods return false until the next Initialize.
void SimAttributionSdk::Reset() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  preInitializeKeys_.clear();
  initializations_.clear();
  impressions_.clear();
}

}  // namespace stunt
