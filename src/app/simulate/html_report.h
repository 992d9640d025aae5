#pragma once

#include <string>
#include <vector>

namespace stunt {

class PairedComparison;
class SimulationReport;

// One self-contained HTML page for one configuration or two side by side:
// the summary table, the distributions of the per-session figures, the
// impressions over session time and the impressions by placement; with two
// and their paired comparison, each figure's difference and 95 % interval, in
// the table and drawn. Charts are inline SVG; the page loads nothing.
class HtmlReport {
 public:
  static std::string Render(const std::vector<const SimulationReport*>& reports,
                            const PairedComparison* paired = nullptr);
  // False, with an error line, when the file cannot be written.
  static bool Write(const std::string& path, const std::vector<const SimulationReport*>& reports,
                    const PairedComparison* paired = nullptr);
};

}  // namespace stunt
