/*
 * Runs posted tasks one at a time on a single thread, each no earlier than its due time. Post
 * fills queue_, Run takes the earliest entry and executes it without the lock, and Drain waits on
 * idle_ until nothing is left. mutex_ guards the queue and the flags; wake_ signals the worker,
 * idle_ those who wait for it.
 */
#include "platform/sdk/service_sdk_worker.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "platform/engine/log.h"

namespace stunt {

ServiceSdkWorker::ServiceSdkWorker() : thread_([this] { Run(); }) {
  // The thread is ready (its heap set up) before the first completion is posted,
  // so a frame that waits for one never waits for the thread's own start.
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return started_; });
}

ServiceSdkWorker::~ServiceSdkWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // A hold would otherwise keep pending work from running, and join would depend on a Release.
    held_ = false;
  }
  wake_.notify_all();
  thread_.join();
}

void ServiceSdkWorker::Post(std::function<void()> task) {
  if (!task) return;
  {
    std::lock_guard lock(mutex_);
    // The due time is fixed here, so a later SetLatency leaves queued work alone: a task posted at
    // 0 ms with latency 50 runs after one posted at 10 ms with latency 0.
    queue_.push_back({Clock::now() + latency_, nextSequence_++, std::move(task)});
    // Counted under the lock, before the worker can take the task and subtract it; the unsigned
    // count cannot wrap below zero.
    outstanding_.fetch_add(1, std::memory_order_relaxed);
  }
  wake_.notify_all();
}

void ServiceSdkWorker::SetLatency(std::chrono::milliseconds latency) {
  std::lock_guard lock(mutex_);
  latency_ = latency < std::chrono::milliseconds(0) ? std::chrono::milliseconds(0) : latency;
}

std::chrono::milliseconds ServiceSdkWorker::Latency() const {
  std::lock_guard lock(mutex_);
  return latency_;
}

void ServiceSdkWorker::Hold() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

void ServiceSdkWorker::Release() {
  {
    std::lock_guard lock(mutex_);
    held_ = false;
  }
  wake_.notify_all();
}

bool ServiceSdkWorker::Held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

void ServiceSdkWorker::Drain() {
  if (OnWorkerThread()) {
    Log::Error("ServiceSdkWorker: Drain called from a completion; it would wait for itself");
    return;
  }
  if (outstanding_.load(std::memory_order_acquire) == 0) return;
  std::unique_lock lock(mutex_);
  if (held_ && !queue_.empty()) {
    Log::Error("ServiceSdkWorker: Drain called while completions are held; release them first");
    return;
  }
  // A Hold during the wait ends it too, since held work would not finish.
  idle_.wait(lock, [this] { return (queue_.empty() && !running_) || held_; });
}

size_t ServiceSdkWorker::PendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + (running_ ? 1 : 0);
}

bool ServiceSdkWorker::OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

size_t ServiceSdkWorker::NextDue() const {
  size_t best = 0;
  for (size_t i = 1; i < queue_.size(); ++i) {
    const Entry& e = queue_[i];
    const Entry& b = queue_[best];
    // Equal due times fall back to posting order: of (30, #0), (10, #1), (10, #2) the second is
    // chosen.
    if (e.due < b.due || (e.due == b.due && e.sequence < b.sequence)) best = i;
  }
  return best;
}

void ServiceSdkWorker::Run() {
  // A thread's first allocation sets up its own heap arena (a fresh mapping
  // and its first pages); done now, at start-up, not in the first completion.
  static void* volatile warm = nullptr;
  warm = std::malloc(256);
  std::free(warm);
  std::unique_lock lock(mutex_);
  started_ = true;
  idle_.notify_all();
  for (;;) {
    if (queue_.empty() || (held_ && !stopping_)) {
      idle_.notify_all();
      // Stopping ends the loop only once the queue is empty, so pending tasks still run.
      if (stopping_ && queue_.empty()) return;
      wake_.wait(lock);
      continue;
    }
    const size_t next = NextDue();
    // Stopping skips the remaining latency. A Post during the wait wakes the thread, and the loop
    // chooses again in case the new entry is due earlier.
    if (!stopping_ && queue_[next].due > Clock::now()) {
      wake_.wait_until(lock, queue_[next].due);
      continue;
    }
    // Taken out before unlocking, because a Post during the task may reallocate queue_.
    std::function<void()> task = std::move(queue_[next].task);
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(next));
    running_ = true;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      Log::Error(std::string("ServiceSdkWorker: a completion threw: ") + e.what());
    } catch (...) {
      Log::Error("ServiceSdkWorker: a completion threw");
    }
    task = nullptr;  // what it captured may post more work; release it unlocked
    lock.lock();
    running_ = false;
    // Pairs with the acquire load in Drain: whoever reads zero also sees everything the task
    // wrote.
    outstanding_.fetch_sub(1, std::memory_order_release);
  }
}

}  // namespace stunt
