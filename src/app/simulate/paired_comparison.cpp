#include "app/simulate/paired_comparison.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

#include "app/simulate/simulation_report.h"

namespace stunt {
namespace {

uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// splitmix64: small, fast and the same on every platform. Each resample's
// stream starts at a hash of the seed and the resample's number (starts a
// fixed step apart would make each stream the last one shifted by a draw).
struct Stream {
  uint64_t state;
  static Stream For(uint64_t seed, int resample) {
    return {Mix(Mix(seed ^ 0x5eedba5eULL) + static_cast<uint64_t>(resample) * 0xd1b54a32d192ed03ULL)};
  }
  uint64_t Next() { return Mix(state += 0x9e3779b97f4a7c15ULL); }
  // Uniform in [0, n).
  size_t Below(size_t n) {
    // The top 53 bits as a fraction in [0, 1): for n far below 2^53, as good as exact.
    return static_cast<size_t>(static_cast<double>(Next() >> 11) * 0x1.0p-53 * static_cast<double>(n));
  }
};

// Sums and counts of one figure over one player's sessions.
struct Sums {
  double sumA = 0.0;
  double countA = 0.0;
  double sumB = 0.0;
  double countB = 0.0;
  void Add(const Sums& o) {
    sumA += o.sumA;
    countA += o.countA;
    sumB += o.sumB;
    countB += o.countB;
  }
  bool Defined() const { return countA > 0.0 && countB > 0.0; }
  double Diff() const { return sumB / countB - sumA / countA; }
};

// Linear between the two nearest ranks of sorted values.
double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0.0;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(at));
  const size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

}  // namespace

PairedComparison PairedComparison::Of(const SimulationReport& a, const SimulationReport& b,
                                      const std::vector<Figure>& figures, uint64_t seed, int threads) {
  std::map<int, const SessionRecord*> inB;
  for (const SessionRecord& r : b.records()) inB[r.index] = &r;
  // Players in order of their first session; each player's sums per figure.
  std::map<int, size_t> playerSlot;
  const size_t f = figures.size();
  std::vector<Sums> sums;
  PairedComparison out;
  for (const SessionRecord& ra : a.records()) {
    const auto it = inB.find(ra.index);
    if (it == inB.end()) continue;
    const SessionRecord& rb = *it->second;
    const auto [slot, added] = playerSlot.emplace(ra.player, playerSlot.size());
    if (added) sums.resize(sums.size() + f);
    Sums* row = &sums[slot->second * f];
    for (size_t k = 0; k < f; ++k) {
      if (const auto v = figures[k].value(ra)) {
        row[k].sumA += *v;
        row[k].countA += 1.0;
      }
      if (const auto v = figures[k].value(rb)) {
        row[k].sumB += *v;
        row[k].countB += 1.0;
      }
    }
    ++out.sessions_;
  }
  const size_t players = playerSlot.size();
  out.players_ = static_cast<int>(players);

  // diffs[k * kResamples + r]: figure k in resample r (NaN where undefined).
  std::vector<double> diffs(f * kResamples, std::nan(""));
  const auto resample = [&](int first, int last) {
    std::vector<Sums> total(f);
    for (int r = first; r < last; ++r) {
      Stream stream = Stream::For(seed, r);
      std::fill(total.begin(), total.end(), Sums{});
      for (size_t n = 0; n < players; ++n) {
        const Sums* row = &sums[stream.Below(players) * f];
        for (size_t k = 0; k < f; ++k) total[k].Add(row[k]);
      }
      for (size_t k = 0; k < f; ++k) {
        if (total[k].Defined()) diffs[k * kResamples + static_cast<size_t>(r)] = total[k].Diff();
      }
    }
  };
  if (players > 0) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int workers = std::clamp(threads > 0 ? threads : static_cast<int>(cores), 1, kResamples);
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w) {
      pool.emplace_back(resample, kResamples * w / workers, kResamples * (w + 1) / workers);
    }
    for (std::thread& t : pool) t.join();
  }

  for (size_t k = 0; k < f; ++k) {
    Sums all;
    for (size_t p = 0; p < players; ++p) all.Add(sums[p * f + k]);
    Difference d;
    d.name = figures[k].name;
    d.meanA = all.countA > 0.0 ? all.sumA / all.countA : 0.0;
    d.meanB = all.countB > 0.0 ? all.sumB / all.countB : 0.0;
    d.defined = all.Defined();
    if (d.defined) {
      d.diff = all.Diff();
      std::vector<double> values;
      for (int r = 0; r < kResamples; ++r) {
        const double v = diffs[k * kResamples + static_cast<size_t>(r)];
        if (!std::isnan(v)) values.push_back(v);
      }
      std::sort(values.begin(), values.end());
      d.low = Quantile(values, 0.025);
      d.high = Quantile(values, 0.975);
    }
    out.differences_.push_back(std::move(d));
  }
  return out;
}

const PairedComparison::Difference* PairedComparison::Find(const std::string& name) const {
  for (const Difference& d : differences_) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

}  // namespace stunt
