#pragma once

#include "platform/engine/action.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

// The retry rules every ad format shares, at wrapper and at unit level. A
// failed load that is to be retried waits 2^min(n + 1, 6) seconds of game
// time (n the retry counter, then n + 1): from the reset value 3 that is 16,
// 32, 64, 64 ... seconds, without end. The wait runs as the manager's timed
// reload, so a retry that comes due offline waits in the manager's queue and
// the owner's counter goes back to 3.
class AdRetry {
 public:
  static constexpr int kResetRequests = 3;
  static constexpr int kMaxExponent = 6;

  // Counts one more retry and returns its wait in seconds.
  static float NextDelay(int& requestsSent);
  // Starts the back-off wait, then `retry` (or the queue and `reset`); the
  // handle goes into `reloadRoutine`.
  static void Start(int& requestsSent, RoutineHandle& reloadRoutine, Action retry, Action reset);
  // Starts a fixed wait, then `reload` (or the queue and `reset`).
  static void StartAfter(float seconds, RoutineHandle& reloadRoutine, Action reload, Action reset);
  // The counter back to 3; on the next frame the routine then held in
  // `reloadRoutine` is stopped, while `owner` (who holds the field) lives.
  static void Reset(const Ref<Component>& owner, int& requestsSent, const RoutineHandle& reloadRoutine);
};

}  // namespace stunt
