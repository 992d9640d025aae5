/*
 * Links coroutines to the RoutineTask that runs them: a timed, next-frame or condition wait is
 * written into the task, and control passes between nested routines by returning the handle to
 * resume next. The task's current handle moves down to a nested routine when it is awaited and
 * back to the parent when it ends.
 */
#include "platform/engine/routine.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/routine_task.h"

namespace stunt {
namespace {

// Writes the wait in place: most waits carry no condition, and a next-frame
// wait (the most common) needs no function object built and moved.
void Record(Routine::Handle h, RoutineWait::Kind kind, double until, std::function<bool()>* condition = nullptr,
            bool conditionValue = true) {
  RoutineTask* task = h.promise().task;
  if (!task) return;
  RoutineWait& wait = task->wait;
  wait.kind = kind;
  wait.until = until;
  if (condition) {
    wait.condition = std::move(*condition);
  } else if (wait.condition) {
    wait.condition = nullptr;
  }
  wait.conditionValue = conditionValue;
  wait.startFrame = Engine::Current() ? Engine::Current()->clock().FrameCount() : 0;
  task->current = h;
}

double Now(RoutineWait::Kind kind) {
  Engine* engine = Engine::Current();
  if (!engine) return 0.0;
  return kind == RoutineWait::Kind::RealTime ? engine->clock().RealTime() : engine->clock().GameTime();
}

}  // namespace

// Logs the exception and lets it go no further: the routine then reaches its final suspend, so an
// awaiting parent carries on as after a normal end.
void Routine::promise_type::unhandled_exception() {
  failed = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine failed: ") + e.what());
  } catch (...) {
    Log::Error("Routine failed with an unknown exception");
  }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  Handle parent = h.promise().parent;
  // An outermost routine has nobody to continue, so control returns to whoever resumed it.
  if (!parent) return std::noop_coroutine();
  if (RoutineTask* task = h.promise().task) task->current = parent;
  return parent;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  // Set before the nested routine starts, because its first wait is recorded through this pointer.
  handle_.promise().task = parent.promise().task;
  handle_.promise().parent = parent;
  if (RoutineTask* task = parent.promise().task) task->current = handle_;
  return handle_;
}

void NextFrame::await_suspend(Routine::Handle h) const { Record(h, RoutineWait::Kind::NextFrame, 0.0); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  // With game time at 10, a wait of 2 seconds records 12.
  Record(h, RoutineWait::Kind::GameTime, Now(RoutineWait::Kind::GameTime) + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  Record(h, RoutineWait::Kind::RealTime, Now(RoutineWait::Kind::RealTime) + seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) { Record(h, RoutineWait::Kind::Condition, 0.0, &condition, true); }

void WaitWhile::await_suspend(Routine::Handle h) { Record(h, RoutineWait::Kind::Condition, 0.0, &condition, false); }

}  // namespace stunt
