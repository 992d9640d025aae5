/*
 * Gates analytics events on reachability and limits unique clicks through a stored flag.
 * UniqueClick raises the flag and schedules the owner's named operation, which has to lead to
 * ResetUniqueClick for the next unique click to count.
 */
#include "analytics/logger_events.h"

#include "analytics/analytics.h"
#include "platform/device/device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/component.h"

namespace stunt {

bool LoggerEvents::Reachable() {
  return Device::Installed().InternetReachability() != NetworkReachability::NotReachable;
}

void LoggerEvents::Send(const std::string& name) { Analytics::LogEvent(name); }

void LoggerEvents::UniqueClick(Component& owner, const char* flagKey, const char* resetOperation,
                               const std::string& eventName) {
  if (PrefStore::GetInt(flagKey) != 0) return;
  PrefStore::SetInt(flagKey, 1);
  owner.Invoke(resetOperation, kUniqueClickWindow);
  if (Reachable()) Send(eventName);
}

void LoggerEvents::ResetUniqueClick(Component& owner, const char* flagKey, const char* resetOperation) {
  PrefStore::SetInt(flagKey, 0);
  owner.CancelInvoke(resetOperation);
}

void LoggerEvents::ReleaseUniqueClick(Component& owner, const char* flagKey, const char* resetOperation) {
  // Without a pending reset, this owner has no claim on the flag, so another instance's window
  // stays intact.
  if (!owner.IsInvoking(resetOperation)) return;
  ResetUniqueClick(owner, flagKey, resetOperation);
}

}  // namespace stunt
