#include "platform/engine/routine.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/routine_task.h"

namespace stunt {
namespace {

void Record(Routine::Handle h, RoutineWait wait) {
  RoutineTask* task = h.promise().task;
  if (!task) return;
  wait.startFrame = Engine::Current() ? Engine::Current()->clock().FrameCount() : 0;
  task->wait = std::move(wait);
  task->current = h;
}

double Now(RoutineWait::Kind kind) {
  Engine* engine = Engine::Current();
  if (!engine) return 0.0;
  return kind == RoutineWait::Kind::RealTime ? engine->clock().RealTime() : engine->clock().GameTime();
}

}  // namespace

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
  if (!parent) return std::noop_coroutine();
  if (RoutineTask* task = h.promise().task) task->current = parent;
  return parent;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  handle_.promise().task = parent.promise().task;
  handle_.promise().parent = parent;
  if (RoutineTask* task = parent.promise().task) task->current = handle_;
  return handle_;
}

void NextFrame::await_suspend(Routine::Handle h) const { Record(h, {RoutineWait::Kind::NextFrame, 0.0, {}, true, 0}); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  Record(h, {RoutineWait::Kind::GameTime, Now(RoutineWait::Kind::GameTime) + seconds, {}, true, 0});
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  Record(h, {RoutineWait::Kind::RealTime, Now(RoutineWait::Kind::RealTime) + seconds, {}, true, 0});
}

void WaitUntil::await_suspend(Routine::Handle h) {
  Record(h, {RoutineWait::Kind::Condition, 0.0, std::move(condition), true, 0});
}

void WaitWhile::await_suspend(Routine::Handle h) {
  Record(h, {RoutineWait::Kind::Condition, 0.0, std::move(condition), false, 0});
}

}  // namespace stunt
