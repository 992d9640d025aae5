#include "platform/engine/number_format.h"

#include <cmath>
#include <cstdio>

namespace stunt {

std::string FormatNumber(double value) {
  char buf[64];
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
  } else {
    std::snprintf(buf, sizeof buf, "%.7g", value);
  }
  return buf;
}

std::string FormatPadded(double value, int digits) {
  const long long rounded = std::llround(value);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0*lld", digits < 1 ? 1 : digits, rounded);
  return buf;
}

}  // namespace stunt
