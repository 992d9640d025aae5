#include "platform/engine/routine_scheduler.h"

#include <algorithm>
#include <functional>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"

namespace stunt {

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& task : tasks) DestroyTask(*task);
}

void RoutineScheduler::DestroyTask(RoutineTask& task) {
  if (task.root) task.root.destroy();
  task.root = {};
  task.current = {};
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  auto task = std::make_unique<RoutineTask>();
  RoutineTask& t = *task;
  t.owner = Ref<Component>(&owner);
  t.id = nextId_++;
  t.root = routine.Release();
  t.current = t.root;
  t.root.promise().task = &t;
  tasks_.push_back(std::move(task));
  ResumeTask(t);
  return {t.id};
}

void RoutineScheduler::ResumeTask(RoutineTask& task) {
  task.running = true;
  task.current.resume();
  task.running = false;
  if (task.root.done()) {
    task.finished = true;
    dirty_ = true;
  }
  if (task.stopped) dirty_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& task : tasks_) {
    if (task->id == handle.id && !task->finished) {
      task->stopped = true;
      dirty_ = true;
      return;
    }
  }
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  for (auto& task : tasks_) {
    if (task->owner.Get() == &owner || task->owner.IsNull()) {
      task->stopped = true;
      dirty_ = true;
    }
  }
  // Destroy right away unless a frame is mid-resume; the owner may be going away.
  Collect();
}

void RoutineScheduler::StopAllOfDying() {
  for (auto& task : tasks_) {
    const Component* owner = task->owner.Get();
    if (!owner || owner->IsDying()) {
      task->stopped = true;
      dirty_ = true;
    }
  }
  Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(tasks_.begin(), tasks_.end(),
                     [&](const auto& t) { return t->id == handle.id && !t->finished && !t->stopped; });
}

bool RoutineScheduler::IsDue(const RoutineTask& task) const {
  const RoutineWait& wait = task.wait;
  if (clock_.FrameCount() <= wait.startFrame) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::NextFrame:
      return true;
    case RoutineWait::Kind::GameTime:
      return clock_.GameTime() + 1e-9 >= wait.until;
    case RoutineWait::Kind::RealTime:
      return clock_.RealTime() + 1e-9 >= wait.until;
    case RoutineWait::Kind::Condition:
      return !wait.condition || wait.condition() == wait.conditionValue;
  }
  return true;
}

void RoutineScheduler::ResumeDue() {
  // Routines started during this pass wait for the next frame (their startFrame is now).
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.finished || task.stopped) continue;
    if (task.owner.IsNull()) {
      task.stopped = true;
      dirty_ = true;
      continue;
    }
    if (!IsDue(task)) continue;
    ResumeTask(task);
  }
  Collect();
}

void RoutineScheduler::Collect() {
  if (!dirty_) return;
  // Never destroy a frame that is executing (a routine stopping itself).
  bool anyRunning = false;
  for (const auto& task : tasks_) anyRunning = anyRunning || task->running;
  if (anyRunning) return;
  dirty_ = false;
  std::vector<std::unique_ptr<RoutineTask>> finished;
  auto keep =
      std::stable_partition(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished && !t->stopped; });
  std::move(keep, tasks_.end(), std::back_inserter(finished));
  tasks_.erase(keep, tasks_.end());
  // Destroying a frame runs destructors of its locals, which may start or stop routines.
  for (auto& task : finished) DestroyTask(*task);
}

size_t RoutineScheduler::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished && !t->stopped; }));
}

}  // namespace stunt
