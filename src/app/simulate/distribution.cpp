/*
 * Sorts a figure's values once and reads its summary from them.
 */
#include "app/simulate/distribution.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace stunt {
namespace {

// Takes sorted, non-empty values; Of returns early otherwise. With four values, share 0.5 gives
// rank 2, so the lower middle value is the median, not an average.
double Rank(const std::vector<double>& sorted, double share) {
  const size_t n = sorted.size();
  const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(n)));
  return sorted[std::clamp<size_t>(rank, 1, n) - 1];
}

}  // namespace

Distribution Distribution::Of(std::vector<double> values) {
  Distribution d;
  if (values.empty()) return d;
  std::sort(values.begin(), values.end());
  d.count = static_cast<int>(values.size());
  d.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
  d.median = Rank(values, 0.5);
  d.p90 = Rank(values, 0.9);
  d.min = values.front();
  d.max = values.back();
  return d;
}

}  // namespace stunt
