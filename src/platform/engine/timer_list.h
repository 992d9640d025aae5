#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/ref.h"

namespace stunt {

class Clock;
class Component;

// Timers by operation name (Invoke / InvokeRepeating), in game time, owned by a
// component. A timer is due at least one frame after it was set. A due timer
// runs as many times as it fell due in the frame, so a period shorter than a
// frame keeps its stated rate at any frame rate.
class TimerList {
 public:
  explicit TimerList(Clock& clock) : clock_(clock) {}

  void Add(Component& owner, std::string name, double delay, double period, std::function<void()> fn);
  void Cancel(const Component& owner, const std::string& name);
  void CancelAll(const Component& owner);
  // CancelAll for every owner the destroy under way deletes (Component::IsDying), in one pass.
  void CancelAllOfDying();
  bool IsPending(const Component& owner, const std::string& name) const;
  bool HasAny(const Component& owner) const;

  // Frame order step 7: runs every due timer, each time it fell due up to
  // now, in the order of those due times (ties in the order they were set);
  // during each run the game time reads that due time. Timers set during the
  // pass wait for the next frame.
  void RunDue();
  size_t PendingCount() const;

 private:
  struct Timer {
    Ref<Component> owner;
    const Component* ownerAddress = nullptr;
    std::string name;
    double due = 0.0;
    double period = -1.0;
    uint64_t setFrame = 0;
    std::function<void()> fn;
    bool cancelled = false;
  };
  void Compact();

  Clock& clock_;
  std::vector<Timer> timers_;
  bool running_ = false;
  size_t cancelledCount_ = 0;
  // No timer that is still set falls due before this (cancelled ones may):
  // a frame before it has nothing to run and skips the scan.
  double earliestDue_ = std::numeric_limits<double>::infinity();
};

}  // namespace stunt
