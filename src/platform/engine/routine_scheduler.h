#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/routine_task.h"

namespace stunt {

class Clock;
class Component;
class HandleTable;

// Runs the waiting routines of all components, in the order they were started.
// A routine waiting for the next frame or for a condition is checked every
// frame; one waiting on a time costs nothing until the earliest such time is
// reached (then every routine is checked, in order, as on a frame where a
// routine's owner may have gone away).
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
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  bool IsDue(const RoutineTask& task) const;
  void ResumeTask(RoutineTask& task);
  // Files a task under what its wait now needs: the per-frame list or a due time.
  void File(RoutineTask& task);
  // One step of a pass: skips, stops or resumes the task as its wait says.
  void Visit(RoutineTask& task);
  void VisitAll(size_t from, size_t count);
  void Collect();
  static void DestroyTask(RoutineTask& task);

  const Clock& clock_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;  // in start order (ids rising)
  std::vector<RoutineTask*> polled_;                 // next-frame and condition waits, in start order
  std::vector<RoutineTask*> pass_;                   // this pass's copy of polled_
  double nextGameDue_ = kNever;                      // no time wait ends before these
  double nextRealDue_ = kNever;
  const HandleTable* seenTable_ = nullptr;  // owners were all checked at this table's removal count
  uint64_t seenRemovals_ = 0;
  uint32_t nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace stunt
