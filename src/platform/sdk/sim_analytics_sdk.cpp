/*
 * Keeps an in-memory log of analytics calls and hands it back to observers. The LogEvent overloads
 * append to one vector, and the observers return copies taken under the same mutex, so a caller's
 * copy stays fixed while logging goes on. The event count is mirrored in an atomic that must be
 * updated with each change of the vector. Requests for the instance id are answered through the
 * worker and not inside the call.
 */
#include "platform/sdk/sim_analytics_sdk.h"

namespace stunt {

void SimAnalyticsSdk::SetConsent(const AnalyticsConsent& consent) {
  std::lock_guard lock(mutex_);
  consent_ = consent;
}

void SimAnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  collectionEnabled_ = enabled;
}

void SimAnalyticsSdk::LogEvent(std::string_view name) {
  std::lock_guard lock(mutex_);
  events_.push_back({std::string(name), {}});
  // Stored while the mutex is still held, so counts are published in the same order as the changes
  // to the vector.
  eventCount_.store(events_.size(), std::memory_order_release);
}

void SimAnalyticsSdk::LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue) {
  std::lock_guard lock(mutex_);
  events_.push_back({std::string(name), {{std::string(parameterName), std::string(parameterValue)}}});
  eventCount_.store(events_.size(), std::memory_order_release);
}

void SimAnalyticsSdk::GetAnalyticsInstanceIdAsync(InstanceIdCallback done) {
  std::optional<std::string> id;
  {
    // The id is copied at request time, so a later SetInstanceId doesn't alter an answer already
    // posted. The request is counted even when the callback is empty.
    std::lock_guard lock(mutex_);
    ++instanceIdRequests_;
    id = instanceId_;
  }
  if (!done) return;
  worker_.Post([done = std::move(done), id = std::move(id)] { done(id); });
}

void SimAnalyticsSdk::SetInstanceId(std::optional<std::string> id) {
  std::lock_guard lock(mutex_);
  instanceId_ = std::move(id);
}

std::vector<SimAnalyticsSdk::LoggedEvent> SimAnalyticsSdk::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> SimAnalyticsSdk::EventNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  names.reserve(events_.size());
  for (const LoggedEvent& e : events_) names.push_back(e.name);
  return names;
}

std::vector<std::string> SimAnalyticsSdk::EventNamesSince(size_t first) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  // An index at or past the end gives an empty list: with 3 events, `first` = 1 returns two names
  // and `first` = 3 none. This also covers an index kept from before ClearEvents.
  for (size_t i = first; i < events_.size(); ++i) names.push_back(events_[i].name);
  return names;
}

size_t SimAnalyticsSdk::EventCount() const { return eventCount_.load(std::memory_order_acquire); }

std::vector<std::string> SimAnalyticsSdk::ScreenViews() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> screens;
  for (const LoggedEvent& e : events_) {
    if (e.name != kEventScreenView) continue;
    // A screen view logged without the screen name parameter adds nothing, so the result can be
    // shorter than the number of screen-view events.
    for (const auto& [name, value] : e.parameters) {
      if (name == kParameterScreenName) screens.push_back(value);
    }
  }
  return screens;
}

std::optional<AnalyticsConsent> SimAnalyticsSdk::Consent() const {
  std::lock_guard lock(mutex_);
  return consent_;
}

std::optional<bool> SimAnalyticsSdk::CollectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collectionEnabled_;
}

int SimAnalyticsSdk::InstanceIdRequests() const {
  std::lock_guard lock(mutex_);
  return instanceIdRequests_;
}

void SimAnalyticsSdk::ClearEvents() {
  std::lock_guard lock(mutex_);
  events_.clear();
  eventCount_.store(0, std::memory_order_release);
}

void SimAnalyticsSdk::Reset() {
  std::lock_guard lock(mutex_);
  events_.clear();
  eventCount_.store(0, std::memory_order_release);
  consent_.reset();
  collectionEnabled_.reset();
  instanceId_ = std::string(kDefaultInstanceId);
  instanceIdRequests_ = 0;
}

}  // namespace stunt
