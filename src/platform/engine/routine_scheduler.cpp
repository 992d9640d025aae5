#include "platform/engine/routine_scheduler.h"

#include <algorithm>
#include <functional>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/handle_table.h"

namespace stunt {

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  auto tasks = std::move(tasks_);
  tasks_.clear();
  polled_.clear();
  nextGameDue_ = nextRealDue_ = kNever;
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
  File(t);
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

void RoutineScheduler::File(RoutineTask& task) {
  if (task.finished || task.stopped) return;  // Collect lets go of it
  const RoutineWait::Kind kind = task.wait.kind;
  const bool polled = kind == RoutineWait::Kind::NextFrame || kind == RoutineWait::Kind::Condition;
  if (!polled) {
    double& next = kind == RoutineWait::Kind::GameTime ? nextGameDue_ : nextRealDue_;
    next = std::min(next, task.wait.until);
  }
  if (polled == task.polled) return;
  task.polled = polled;
  const auto byId = [](const RoutineTask* a, const RoutineTask* b) { return a->id < b->id; };
  if (!polled) {
    polled_.erase(std::find(polled_.begin(), polled_.end(), &task));
  } else if (polled_.empty() || polled_.back()->id < task.id) {
    polled_.push_back(&task);
  } else {
    polled_.insert(std::lower_bound(polled_.begin(), polled_.end(), &task, byId), &task);
  }
}

void RoutineScheduler::Visit(RoutineTask& task) {
  if (task.finished || task.stopped) return;
  if (task.owner.IsNull()) {
    task.stopped = true;
    dirty_ = true;
    return;
  }
  if (!IsDue(task)) return;
  ResumeTask(task);
  File(task);
}

void RoutineScheduler::VisitAll(size_t from, size_t count) {
  for (size_t i = from; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    Visit(task);
    // A time wait left as it was still counts towards the next due times.
    if (!task.polled && !task.finished && !task.stopped) File(task);
  }
}

void RoutineScheduler::ResumeDue() {
  // Routines started during this pass wait for the next frame (they are not
  // visited: their startFrame is now).
  const size_t count = tasks_.size();
  const HandleTable& table = HandleTable::Current();
  const uint64_t removals = table.RemovalCount();
  const bool ownersMayBeGone = &table != seenTable_ || removals != seenRemovals_;
  seenTable_ = &table;
  seenRemovals_ = removals;
  constexpr double kSlack = 1e-9;  // as IsDue
  const bool timeDue = clock_.GameTime() + kSlack >= nextGameDue_ || clock_.RealTime() + kSlack >= nextRealDue_;
  if (ownersMayBeGone || timeDue) {
    // Every routine, in order: the due times are worked out again on the way.
    nextGameDue_ = nextRealDue_ = kNever;
    VisitAll(0, count);
  } else {
    // Only the routines that wait for a frame or a condition, in order; the
    // rest wait on a time that has not come and on owners that are all alive.
    std::vector<RoutineTask*> pass = std::move(pass_);
    pass.assign(polled_.begin(), polled_.end());
    for (RoutineTask* task : pass) {
      Visit(*task);
      if (table.RemovalCount() != removals) {
        // Something was destroyed: any later routine's owner may be gone, so
        // the rest of the pass visits every routine, as a full pass would.
        const uint32_t id = task->id;
        const auto next = std::partition_point(tasks_.begin(), tasks_.begin() + static_cast<std::ptrdiff_t>(count),
                                               [id](const auto& t) { return t->id <= id; });
        VisitAll(static_cast<size_t>(next - tasks_.begin()), count);
        break;
      }
    }
    pass.clear();
    pass_ = std::move(pass);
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
  std::erase_if(polled_, [](const RoutineTask* t) { return t->finished || t->stopped; });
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
