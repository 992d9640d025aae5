#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/simulate/session_record.h"

namespace stunt {

class SimulationReport;

// Two configurations played on the same seeds, figure by figure: the
// difference of the means (B - A) and its 95 % interval from a bootstrap over
// players. A player's sessions are resampled together (they share a save and
// a seed), and both configurations' sessions of a drawn player go in together,
// so the interval is that of the paired difference. Only sessions present in
// both runs are compared. The resamples are drawn from the seed, so the same
// records and seed always give the same intervals.
class PairedComparison {
 public:
  static constexpr int kResamples = 1000;

  // A per-session figure; nullopt where it does not apply (the gap between two
  // interstitials in a session with fewer than two).
  using Value = std::function<std::optional<double>(const SessionRecord&)>;
  struct Figure {
    std::string name;
    Value value;
  };

  struct Difference {
    std::string name;
    double meanA = 0.0;
    double meanB = 0.0;
    double diff = 0.0;  // meanB - meanA
    double low = 0.0;   // the 95 % interval of diff
    double high = 0.0;
    bool defined = false;  // false: the figure applies to no session of A or of B
    // The interval lies wholly on one side of 0.
    bool Marked() const { return defined && (low > 0.0 || high < 0.0); }
  };

  // `threads` only spreads the work; the figures do not depend on it.
  static PairedComparison Of(const SimulationReport& a, const SimulationReport& b, const std::vector<Figure>& figures,
                             uint64_t seed, int threads = 0);

  const std::vector<Difference>& differences() const { return differences_; }
  const Difference* Find(const std::string& name) const;
  int players() const { return players_; }
  int sessions() const { return sessions_; }

 private:
  std::vector<Difference> differences_;
  int players_ = 0;
  int sessions_ = 0;
};

}  // namespace stunt
