/*
 * Holds the process-wide state that decides whether a simulated call gets through and how long its
 * answer takes. The probe flag is atomic and needs no lock, while the latency ranges and the
 * random stream share a mutex because a draw may advance the stream.
 */
#include "platform/sdk/sim_network.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/device/device.h"
#include "platform/engine/random.h"
#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {

// One network per process, asked from the game's thread and the SDKs' own.
std::atomic<bool> probesSucceed_{true};
std::mutex mutex_;
SimNetwork::Range load_;
SimNetwork::Range show_;
Random random_{1};

// Initializing this constant is what registers Reset with the registry.
const bool kResetRegistered = ResetRegistry::Add([] { SimNetwork::Reset(); });

SimNetwork::Range Sane(SimNetwork::Range range) {
  // The minimum is settled first because the maximum is raised to it: {-1, -2} becomes {0, 0} and
  // {0.5, 0.2} becomes {0.5, 0.5}.
  range.minSeconds = std::max(0.0, range.minSeconds);
  range.maxSeconds = std::max(range.minSeconds, range.maxSeconds);
  return range;
}

}  // namespace

bool SimNetwork::Online() {
  if (!probesSucceed_.load(std::memory_order_acquire)) return false;
  return Device::Installed().InternetReachability() != NetworkReachability::NotReachable;
}

void SimNetwork::SetProbesSucceed(bool succeed) { probesSucceed_.store(succeed, std::memory_order_release); }

void SimNetwork::SetLatency(Range load, Range show, uint64_t seed) {
  std::lock_guard lock(mutex_);
  load_ = Sane(load);
  show_ = Sane(show);
  random_.Seed(seed);
}

// The caller holds mutex_. A range without width returns its minimum and leaves the stream where
// it was; {0.05, 0.8} with a draw of 0.5 gives 0.425.
double SimNetwork::Draw(const Range& range) {
  if (range.maxSeconds <= range.minSeconds) return range.minSeconds;
  return range.minSeconds + (range.maxSeconds - range.minSeconds) * random_.Value01();
}

double SimNetwork::LoadLatency() {
  std::lock_guard lock(mutex_);
  return Draw(load_);
}

double SimNetwork::ShowLatency() {
  std::lock_guard lock(mutex_);
  return Draw(show_);
}

void SimNetwork::Reset() {
  probesSucceed_.store(true, std::memory_order_release);
  std::lock_guard lock(mutex_);
  load_ = {};
  show_ = {};
  random_.Seed(1);
}

}  // namespace stunt
