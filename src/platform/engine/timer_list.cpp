#include "platform/engine/timer_list.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <queue>
#include <utility>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"

namespace stunt {

void TimerList::Add(Component& owner, std::string name, double delay, double period, std::function<void()> fn) {
  if (!fn) return;
  Timer timer;
  timer.owner = Ref<Component>(&owner);
  timer.ownerAddress = &owner;
  timer.name = std::move(name);
  timer.due = clock_.GameTime() + std::max(0.0, delay);
  timer.period = period;
  timer.setFrame = clock_.FrameCount();
  timer.fn = std::move(fn);
  earliestDue_ = std::min(earliestDue_, timer.due);
  timers_.push_back(std::move(timer));
}

void TimerList::Cancel(const Component& owner, const std::string& name) {
  for (Timer& t : timers_) {
    if (!t.cancelled && t.ownerAddress == &owner && t.name == name) {
      t.cancelled = true;
      ++cancelledCount_;
    }
  }
}

void TimerList::CancelAll(const Component& owner) {
  for (Timer& t : timers_) {
    if (!t.cancelled && t.ownerAddress == &owner) {
      t.cancelled = true;
      ++cancelledCount_;
    }
  }
}

void TimerList::CancelAllOfDying() {
  for (Timer& t : timers_) {
    if (t.cancelled) continue;
    if (const Component* owner = t.owner.Get(); owner && owner->IsDying()) {
      t.cancelled = true;
      ++cancelledCount_;
    }
  }
}

bool TimerList::IsPending(const Component& owner, const std::string& name) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return !t.cancelled && t.ownerAddress == &owner && t.name == name; });
}

bool TimerList::HasAny(const Component& owner) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return !t.cancelled && t.ownerAddress == &owner; });
}

void TimerList::RunDue() {
  const double now = clock_.GameTime() + 1e-9;
  if (now < earliestDue_) return;
  const uint64_t frame = clock_.FrameCount();
  // Due runs in the order of their due times; ties in the order the timers were set.
  using Entry = std::pair<double, size_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> due;
  // What stays set after this pass: the timers not run now, those that run
  // again later, and those set meanwhile (Add lowers it as it goes).
  earliestDue_ = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < timers_.size(); ++i) {
    const Timer& t = timers_[i];
    if (t.cancelled) continue;
    if (t.due <= now && t.setFrame < frame) {
      due.emplace(t.due, i);
    } else {
      earliestDue_ = std::min(earliestDue_, t.due);
    }
  }
  running_ = true;
  while (!due.empty()) {
    const auto [when, i] = due.top();
    due.pop();
    Timer& t = timers_[i];
    if (t.cancelled || t.due != when) continue;
    if (t.owner.IsNull()) {
      t.cancelled = true;
      ++cancelledCount_;
      continue;
    }
    // Take the callback out: it may add timers and grow the vector. A one-shot
    // timer never runs again, so its callback moves instead of copying.
    const bool repeats = t.period > 0.0;
    const std::function<void()> fn = repeats ? t.fn : std::move(t.fn);
    if (repeats) {
      t.due += t.period;
      if (t.due <= now) {
        due.emplace(t.due, i);
      } else {
        earliestDue_ = std::min(earliestDue_, t.due);
      }
    } else {
      t.cancelled = true;
      ++cancelledCount_;
    }
    clock_.SetTimerTime(when);
    try {
      fn();
    } catch (const std::exception& e) {
      // By index: the vector may have grown, but nothing leaves it during the pass.
      Log::Error("Timer '" + timers_[i].name + "' failed: " + e.what());
    } catch (...) {
      Log::Error("Timer '" + timers_[i].name + "' failed with an unknown exception");
    }
    clock_.ClearTimerTime();
  }
  running_ = false;
  if (cancelledCount_ > 16 && cancelledCount_ * 2 > timers_.size()) Compact();
}

void TimerList::Compact() {
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
  cancelledCount_ = 0;
}

size_t TimerList::PendingCount() const { return timers_.size() - cancelledCount_; }

}  // namespace stunt
