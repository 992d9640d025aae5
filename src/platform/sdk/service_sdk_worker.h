#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace stunt {

// The thread on which the simulated service SDK completes its asynchronous
// operations, as the real one completes them on its own threads. Completions
// run one at a time in the order they became due; each waits out the latency
// that was set when it was posted.
class ServiceSdkWorker {
 public:
  ServiceSdkWorker();
  // Runs what is still pending, then stops the thread.
  ~ServiceSdkWorker();
  ServiceSdkWorker(const ServiceSdkWorker&) = delete;
  ServiceSdkWorker& operator=(const ServiceSdkWorker&) = delete;

  void Post(std::function<void()> task);
  void SetLatency(std::chrono::milliseconds latency);
  std::chrono::milliseconds Latency() const;

  // While held, nothing runs; posted work waits for Release.
  void Hold();
  void Release();
  bool Held() const;

  // Blocks until nothing is pending or running, including work posted by work
  // that ran meanwhile. Refused (error line) on the worker itself or while held.
  void Drain();
  // Pending or running completions.
  size_t PendingCount() const;
  bool OnWorkerThread() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    Clock::time_point due;
    uint64_t sequence;
    std::function<void()> task;
  };

  void Run();
  size_t NextDue() const;  // index into queue_; queue_ not empty

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Entry> queue_;
  uint64_t nextSequence_ = 0;
  std::chrono::milliseconds latency_{0};
  bool running_ = false;
  // Tasks queued or running, changed under the mutex after the task's own
  // work: a Drain that reads zero has nothing to wait for and takes no lock
  // (the game drains every frame).
  std::atomic<size_t> outstanding_{0};
  bool held_ = false;
  bool stopping_ = false;
  bool started_ = false;  // the thread runs and its heap is set up
  std::thread thread_;
};

}  // namespace stunt
