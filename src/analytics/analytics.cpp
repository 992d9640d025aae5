/*
 * Sends each report through one guard that looks up the live manager, returns quietly when there
 * is none, and turns an exception into a warning.
 */
#include "analytics/analytics.h"

#include <exception>

#include "analytics/firebase_manager.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

template <class F>
void Guarded(const std::string& what, F&& call) {
  // Main is read once, so the check and the call use the same pointer.
  FirebaseManager* manager = FirebaseManager::Main;
  if (!manager) return;
  try {
    call(*manager);
  } catch (const std::exception& e) {
    Log::Warning("Analytics call " + what + " failed: " + e.what());
  } catch (...) {
    // Catches thrown values that carry no message to print.
    Log::Warning("Analytics call " + what + " failed");
  }
}

}  // namespace

void Analytics::LogEvent(const std::string& name) {
  Guarded(name, [&](FirebaseManager& m) { m.LogEvent(name); });
}

void Analytics::LogEvent(const std::string& name, Object* sender) {
  Guarded(name, [&](FirebaseManager& m) { m.LogEvent(name, sender); });
}

void Analytics::SetScreen(const std::string& screenName, Object* sender) {
  Guarded(screenName, [&](FirebaseManager& m) { m.SetScreen(screenName, sender); });
}

}  // namespace stunt
