#pragma once

#include <vector>

namespace stunt {

// Mean, median and 90th percentile of one figure over sessions.
struct Distribution {
  int count = 0;
  double mean = 0.0;
  double median = 0.0;
  double p90 = 0.0;
  double min = 0.0;
  double max = 0.0;

  // Percentiles by the nearest rank; all zero for no values.
  static Distribution Of(std::vector<double> values);
};

}  // namespace stunt
