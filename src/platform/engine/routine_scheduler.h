#pragma once

#include <memory>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/routine_task.h"

namespace stunt {

class Clock;
class Component;

// Runs the waiting routines of all components.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine to its first wait; returns a handle that stays valid (and
  // harmless) after the routine ends.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component& owner);
  // StopAllOf for every owner the destroy under way deletes (Component::IsDying):
  // a subtree that is destroyed pays one pass over the routines, not one per component.
  void StopAllOfDying();
  bool IsRunning(RoutineHandle handle) const;

  // Frame order step 6: resumes every routine whose wait is over.
  void ResumeDue();
  size_t ActiveCount() const;
  // Drops every routine without resuming it (engine teardown).
  void Clear();

 private:
  bool IsDue(const RoutineTask& task) const;
  void ResumeTask(RoutineTask& task);
  void Collect();
  static void DestroyTask(RoutineTask& task);

  const Clock& clock_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  uint32_t nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace stunt
