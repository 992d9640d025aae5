#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/simulate/distribution.h"
#include "app/simulate/paired_comparison.h"
#include "app/simulate/session_record.h"

namespace stunt {

// The figures of one simulated configuration over all its sessions, and the
// ways they are shown: a text summary, a CSV with one row per session, and a
// side-by-side comparison of two configurations run on the same seeds.
class SimulationReport {
 public:
  // A per-session figure; sessions it does not apply to give nullopt
  // (the gap between two interstitials in a session with fewer than two).
  struct Metric {
    const char* name;
    const char* unit;
    std::function<std::optional<double>(const SessionRecord&)> value;
  };

  SimulationReport(std::string label, std::vector<SessionRecord> records);

  static const std::vector<Metric>& Metrics();

  const std::string& label() const { return label_; }
  const std::vector<SessionRecord>& records() const { return records_; }
  Distribution Of(const Metric& metric) const;
  double Total(const Metric& metric) const;
  // Summed over all sessions.
  std::map<std::string, int> PlacementTotals() const;
  std::map<std::string, int> CoinTotals() const;
  int IntervalBreaches() const;
  int AdsWhileSwitchedOff() const;
  double PlayedMinutes() const;

  std::string Summary() const;
  // One row per session: counts and seeds as exact integers, an empty cell
  // where a figure does not apply. The placement and coin columns are those
  // seen in this report or any of `together`, so the files of a comparison
  // share one header.
  std::string Csv(const std::vector<const SimulationReport*>& together = {}) const;
  // One JSON object per session (the record as the workers pass it on).
  std::string Jsonl() const;
  // False, with an error line, when the file cannot be written.
  static bool WriteFile(const std::string& path, const std::string& text);

  // "interstitials per minute (/min)".
  static std::string MetricTitle(const Metric& metric);
  // The figures compared pair by pair: every metric, then the impressions of
  // each placement seen in either run ("placement NAME").
  static std::vector<PairedComparison::Figure> PairedFigures(const SimulationReport& a, const SimulationReport& b);
  static PairedComparison Pair(const SimulationReport& a, const SimulationReport& b, uint64_t seed);
  // Means side by side, B - A, and each figure's 95 % interval (marked with
  // `*` where it excludes 0).
  static std::string Compare(const SimulationReport& a, const SimulationReport& b, const PairedComparison& paired);

 private:
  std::string label_;
  std::vector<SessionRecord> records_;
};

}  // namespace stunt
