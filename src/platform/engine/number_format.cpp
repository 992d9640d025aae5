#include "platform/engine/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace stunt {

std::string FormatNumber(double value) {
  char buf[64];
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    // A whole number prints as its digits ("%.0f"), written without printf:
    // labels such as a loading bar's percentage change many times a second.
    if (value == 0.0 && std::signbit(value)) return "-0";
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    return std::string(buf, error == std::errc() ? end : buf);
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
