#pragma once

#include <string>
#include <vector>

namespace stunt {

class SimulationReport;

// One self-contained HTML page for one configuration or two side by side:
// the summary table, the distributions of the per-session figures, the
// impressions over session time and the impressions by placement. Charts are
// inline SVG; the page loads nothing.
class HtmlReport {
 public:
  static std::string Render(const std::vector<const SimulationReport*>& reports);
  // False, with an error line, when the file cannot be written.
  static bool Write(const std::string& path, const std::vector<const SimulationReport*>& reports);
};

}  // namespace stunt
