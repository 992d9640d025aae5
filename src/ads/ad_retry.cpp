/*
 * Turns a retry counter into a delay and hands the wait to the ad manager, while the counter and
 * the routine handle stay with the caller.
 */
#include "ads/ad_retry.h"

#include <algorithm>
#include <utility>

#include "ads/ad_manager.h"
#include "ads/ad_unit.h"

namespace stunt {

float AdRetry::NextDelay(int& requestsSent) {
  ++requestsSent;
  // Only the exponent is capped: a counter at 9 becomes 10 and still gives 1 << 6 = 64.
  const int exponent = std::clamp(requestsSent, 0, kMaxExponent);
  return static_cast<float>(1 << exponent);
}

void AdRetry::Start(int& requestsSent, RoutineHandle& reloadRoutine, Action retry, Action reset) {
  StartAfter(NextDelay(requestsSent), reloadRoutine, std::move(retry), std::move(reset));
}

void AdRetry::StartAfter(float seconds, RoutineHandle& reloadRoutine, Action reload, Action reset) {
  AdManager* manager = AdUnit::Manager();
  if (!manager) return;
  reloadRoutine = manager->ReloadAd(seconds, std::move(reload), std::move(reset));
}

void AdRetry::Reset(const Ref<Component>& owner, int& requestsSent, const RoutineHandle& reloadRoutine) {
  requestsSent = kResetRequests;
  AdManager* manager = AdUnit::Manager();
  if (!manager) return;
  // The address is kept, not the handle, so the field must stay in place until the next frame.
  const RoutineHandle* field = &reloadRoutine;
  manager->BroadcastAdResult([owner, field] {
    AdManager* m = AdManager::Main;
    if (m && owner) m->StopReloading(*field);
  });
}

}  // namespace stunt
