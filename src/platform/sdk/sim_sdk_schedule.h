#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/engine/action.h"

namespace stunt {

class Engine;

// When the simulated ad and consent SDKs answer: each answer falls due a delay
// of the engine's real time after it was scheduled and runs at the start of a
// frame (the engine's next-frame queue), never inside the call that scheduled
// it. Due answers run in the order they fell due, ties in scheduling order.
// Scheduling is safe from any thread; answers run on the main thread.
class SimSdkSchedule {
 public:
  // Runs `action` at the first frame whose real time is `seconds` past now.
  void After(double seconds, Action action);
  size_t PendingCount() const;
  // Forgets every pending answer (a new engine starts from nothing).
  void Reset();

 private:
  struct Entry {
    double due = 0.0;
    uint64_t sequence = 0;
    Action action;
  };

  // The check posted for the next frame while answers wait (asleep in the
  // engine's queue until the earliest answer is due): it holds only what fits
  // in an Action without a heap block.
  struct TickCall {
    SimSdkSchedule* schedule;
    uint64_t generation;
    void operator()() const { schedule->OnTick(generation); }
  };

  void PostTick(Engine& engine);
  void OnTick(uint64_t generation);
  void Tick(Engine& engine);
  static void Run(const Entry& entry);

  mutable std::mutex mutex_;
  std::vector<Entry> pending_;
  double firstDue_ = 0.0;  // the earliest due time in pending_ (meaningless while it is empty)
  // When the posted check must run: firstDue_, or at once while nothing is
  // pending (a check of a stale generation runs only to find that out).
  std::atomic<double> wake_{-std::numeric_limits<double>::infinity()};
  Engine* engine_ = nullptr;  // where the tick is posted
  uint64_t nextSequence_ = 0;
  uint64_t generation_ = 0;  // a tick of an earlier generation finds itself stale
  bool tickPosted_ = false;
};

}  // namespace stunt
