/*
 * Keeps the logic time, drawing time and start time of each frame in three parallel arrays and
 * turns them into text on request. Add appends to all three together, so one index means the same
 * frame in each, which both reports rely on. Times stay in seconds until they are printed as
 * milliseconds.
 */
#include "frontend/frame_stats.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace stunt {

void FrameStats::Add(double logicSeconds, double drawSeconds, double startSeconds) {
  logic_.push_back(logicSeconds);
  draw_.push_back(drawSeconds);
  start_.push_back(startSeconds);
}

std::string FrameStats::SlowFrames(double seconds, double after) const {
  std::string lines;
  for (size_t i = 0; i < logic_.size(); ++i) {
    // A frame starting exactly at `after` is included, while one lasting exactly `seconds` is not
    // slow. The number printed is the frame's place among all recorded frames, from 0.
    if (start_[i] < after || logic_[i] + draw_[i] <= seconds) continue;
    char line[160];
    std::snprintf(line, sizeof line, "slow frame %zu at %.2f s: %.2f ms (logic %.2f ms, drawing %.2f ms)\n", i,
                  start_[i], (logic_[i] + draw_[i]) * 1e3, logic_[i] * 1e3, draw_[i] * 1e3);
    lines += line;
  }
  return lines;
}

std::string FrameStats::Summary(int width, int height, const std::string& renderer) const {
  // Without this, the means would divide by zero and the percentiles would read an empty array.
  if (logic_.empty()) return "frame stats: no frames\n";
  std::vector<double> total(logic_.size());
  for (size_t i = 0; i < total.size(); ++i) total[i] = logic_[i] + draw_[i];
  const double n = static_cast<double>(total.size());
  const double logicSum = std::accumulate(logic_.begin(), logic_.end(), 0.0);
  const double drawSum = std::accumulate(draw_.begin(), draw_.end(), 0.0);
  const double mean = (logicSum + drawSum) / n;
  // Sorted as a copy, because `total` must keep frame order to match start_ further down.
  std::vector<double> sorted = total;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&sorted](double q) {
    // Rounds down to a real frame's time, with no interpolation: for 200 frames the 95th is index
    // 0.95 * 199 = 189, and the median is index 99.
    return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
  };
  // The frames that missed a 60 Hz display's refresh.
  constexpr double kRefresh = 1.0 / 60.0;
  const auto late = std::count_if(sorted.begin(), sorted.end(), [](double t) { return t > kRefresh; });
  // Stays 0 when the run ended before any frame started past kStartUp.
  double settled = 0.0;
  for (size_t i = 0; i < total.size(); ++i) {
    if (start_[i] >= kStartUp) settled = std::max(settled, total[i]);
  }
  char text[512];
  std::snprintf(text, sizeof text,
                "frame stats: %zu frames at %dx%d (%s renderer): frame mean %.2f ms, median %.2f ms, 95th %.2f ms, "
                "max %.2f ms, max after the first second %.2f ms, %td over 16.7 ms (%.0f frames a second of work); "
                "logic mean %.2f ms (%.0f%%), drawing mean %.2f ms\n",
                total.size(), width, height, renderer.c_str(), mean * 1e3, at(0.5) * 1e3, at(0.95) * 1e3,
                sorted.back() * 1e3, settled * 1e3, late, mean > 0.0 ? 1.0 / mean : 0.0, logicSum / n * 1e3,
                logicSum + drawSum > 0.0 ? 100.0 * logicSum / (logicSum + drawSum) : 0.0, drawSum / n * 1e3);
  return text;
}

}  // namespace stunt
