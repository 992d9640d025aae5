#pragma once

#include <cstdint>

namespace stunt {

// The network as the simulated SDKs see it. A call reaches the service only
// while the device has a route (the installed device's reachability) and the
// outside world answers (the host's probes succeed); otherwise the call fails
// with the service's network error, after the time a real failure takes.
// The latencies of answers are drawn from a seeded stream, so a seeded run
// replays the same way; the ranges are zero (answer at the next frame) until
// the program or a test asks for more.
//
//   SimNetwork::SetProbesSucceed(false);            // a route, but nothing answers
//   SimNetwork::SetLatency({0.05, 0.8}, {0.05, 0.3}, seed);
//   SimNetwork::Online();  SimNetwork::LoadLatency();
struct SimLatencyRange {
  double minSeconds = 0.0;
  double maxSeconds = 0.0;
};

class SimNetwork {
 public:
  using Range = SimLatencyRange;

  // True while the device has a route and the probes succeed. Safe from any thread.
  static bool Online();
  static void SetProbesSucceed(bool succeed);

  // Loads and consent updates draw from `load`; show events, form answers and
  // network failures from `show`.
  static void SetLatency(Range load, Range show, uint64_t seed);
  static double LoadLatency();
  static double ShowLatency();
  // How long a call takes to fail for want of a network.
  static double FailureLatency() { return ShowLatency(); }

  // Probes succeed, zero latency.
  static void Reset();

 private:
  static double Draw(const Range& range);
};

}  // namespace stunt
