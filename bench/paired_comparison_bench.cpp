// How long the paired intervals of a comparison take on rank 0 / in a merge,
// for runs of 40,000 and 1,000,000 sessions (four per player, 14 figures and
// 30 placements).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/simulate/simulation_report.h"

namespace stunt {
namespace {

// Builds four records for each player from a generator seeded only by the salt, so equal arguments
// give equal records. Salts 1 and 2 give two runs with the same indices and players but different
// figures.
std::vector<SessionRecord> Sessions(int players, uint64_t salt) {
  std::vector<SessionRecord> records;
  uint64_t state = 0x1234 + salt;
  const auto next = [&state] {
    // Unsigned overflow wraps, which the generator relies on; the shift keeps the top five bits,
    // so each draw is 0 to 31.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>(state >> 59);
  };
  for (int p = 0; p < players; ++p) {
    for (int launch = 0; launch < 4; ++launch) {
      SessionRecord r;
      r.index = p * 4 + launch;
      r.player = p;
      r.seconds = 600.0;
      r.impressionsByFormat["interstitial"] = next() % 6;
      r.rewardedViews = next() % 8;
      // One name is drawn from each group of three, so a session holds ten of the 30 placements: k
      // = 27 gives placement_27, 28 or 29.
      for (int k = 0; k < 30; k += 3)
        r.impressionsByPlacement["placement_" + std::to_string(k + next() % 3)] = next() % 4;
      r.coinsBySource["level_win"] = 100 * next();
      r.revenue = 0.01 * next();
      r.shortestInterstitialGap = next() % 2 ? 60.0 + next() : -1.0;
      records.push_back(std::move(r));
    }
  }
  return records;
}

void BM_PairedIntervals(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  // Both reports are built before the loop, so only Pair is timed.
  const SimulationReport a("a.json", Sessions(players, 1));
  const SimulationReport b("b.json", Sessions(players, 2));
  for (auto _ : state) {
    benchmark::DoNotOptimize(SimulationReport::Pair(a, b, 7));
  }
  state.SetLabel(std::to_string(players * 4) + " sessions");
}
// Arguments count players: 250000 makes 1,000,000 sessions per report. Each size is timed over a
// single call.
BENCHMARK(BM_PairedIntervals)->Arg(10000)->Arg(250000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace stunt
