/*
 * Turns scheduled answers into work done on engine frames. After() stores an answer with its due
 * time and makes sure a check is posted; the check comes back through OnTick(), which either
 * sleeps until the earliest due time or lets Tick() run what is due and post again while answers
 * remain. The mutex guards the list and its flags, and is released before a check is posted or an
 * answer runs, so an answer may call After() itself.
 */
#include "platform/sdk/sim_sdk_schedule.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// An answer counts as due up to a billionth of a second early, so rounding in the sum of time and
// delay does not cost it a frame.
constexpr double kDueSlack = 1e-9;
constexpr double kAtOnce = -std::numeric_limits<double>::infinity();

}  // namespace

void SimSdkSchedule::After(double seconds, Action action) {
  if (!action) return;
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("SimSdkSchedule: no engine is running; an SDK answer was dropped");
    return;
  }
  // A negative or NaN delay fails the comparison and becomes 0.
  const double delay = seconds > 0.0 ? seconds : 0.0;
  bool postTick = false;
  {
    std::lock_guard lock(mutex_);
    const double due = engine->clock().RealTime() + delay;
    firstDue_ = pending_.empty() ? due : std::min(firstDue_, due);
    pending_.push_back({due, nextSequence_++, std::move(action)});
    // A check already asleep goes by this value: if the earliest answer was due at 10 and one due
    // at 4 arrives, it drops to 4 and no second check is needed.
    wake_.store(firstDue_, std::memory_order_release);
    postTick = !tickPosted_;
    tickPosted_ = true;
  }
  if (postTick) PostTick(*engine);
}

size_t SimSdkSchedule::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void SimSdkSchedule::Reset() {
  std::lock_guard lock(mutex_);
  pending_.clear();
  tickPosted_ = false;
  // A check still queued carries the old number and gives up in OnTick(), so the next After() can
  // post a fresh one.
  ++generation_;
  wake_.store(kAtOnce, std::memory_order_release);
}

void SimSdkSchedule::PostTick(Engine& engine) {
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    generation = generation_;
    engine_ = &engine;
  }
  engine.Post(TickCall{this, generation});
}

void SimSdkSchedule::OnTick(uint64_t generation) {
  Engine* engine = nullptr;
  bool waiting = false;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    engine = engine_;
    // Nothing due this frame: the check sleeps in the engine's queue, in the
    // place a tick that ran no answer would post itself again, until the
    // earliest answer is due (wake_), without looking at each answer.
    waiting = !pending_.empty() && firstDue_ > engine->clock().RealTime() + kDueSlack;
  }
  if (waiting) {
    engine->PostAsleep(TickCall{this, generation}, wake_);
    return;
  }
  Tick(*engine);
}

void SimSdkSchedule::Run(const Entry& entry) {
  try {
    entry.action();
  } catch (const std::exception& e) {
    Log::Error(std::string("SimSdkSchedule: an SDK answer failed: ") + e.what());
  } catch (...) {
    Log::Error("SimSdkSchedule: an SDK answer failed");
  }
}

void SimSdkSchedule::Tick(Engine& engine) {
  const double now = engine.clock().RealTime();
  std::vector<Entry> due;
  {
    std::lock_guard lock(mutex_);
    const auto isDue = [now](const Entry& e) { return e.due <= now + kDueSlack; };
    // Most frames nothing is due: no partition (and no buffer for it) then.
    if (std::any_of(pending_.begin(), pending_.end(), isDue)) {
      auto waiting = std::stable_partition(pending_.begin(), pending_.end(), isDue);
      due.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(waiting));
      pending_.erase(pending_.begin(), waiting);
      // The first entry left seeds the minimum, because firstDue_ still holds a time that has just
      // been served.
      for (const Entry& e : pending_) firstDue_ = &e == &pending_.front() ? e.due : std::min(firstDue_, e.due);
      wake_.store(pending_.empty() ? kAtOnce : firstDue_, std::memory_order_release);
    }
  }
  std::sort(due.begin(), due.end(),
            [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.sequence < b.sequence; });
  // An answer may schedule more; those wait for a later frame.
  for (const Entry& entry : due) Run(entry);
  bool again = false;
  {
    // An After() made by an answer found tickPosted_ still true and posted nothing, so its entry
    // is picked up here.
    std::lock_guard lock(mutex_);
    again = !pending_.empty();
    tickPosted_ = again;
  }
  if (again) PostTick(engine);
}

}  // namespace stunt
