#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/simulate/distribution.h"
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
  std::string Csv() const;
  // False, with an error line, when the file cannot be written.
  bool WriteCsv(const std::string& path) const;

  static std::string Compare(const SimulationReport& a, const SimulationReport& b);

 private:
  std::string label_;
  std::vector<SessionRecord> records_;
};

}  // namespace stunt
