#include "platform/engine/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace stunt {

std::string FormatNumber(double value) {
  char buf[64];
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    // A whole number below 1e15 is exact as a long long, and its digits are
    // what "%.0f" prints; -0 keeps its sign as printf writes it. Counters and
    // percentages are rewritten every frame, so the common case skips printf.
    if (value == 0.0 && std::signbit(value)) return "-0";
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    return std::string(buf, ec == std::errc() ? end : buf);
  }
  std::snprintf(buf, sizeof buf, "%.7g", value);
  return buf;
}

std::string FormatPadded(double value, int digits) {
  const long long rounded = std::llround(value);
  const int width = digits < 1 ? 1 : digits;
  char buf[64];
  if (rounded >= 0 && width < 32) {
    // Zero-padded digits of a non-negative number, as "%0*lld" writes them.
    char digitsBuf[24];
    const auto [end, ec] = std::to_chars(digitsBuf, digitsBuf + sizeof digitsBuf, rounded);
    if (ec == std::errc()) {
      const auto length = static_cast<int>(end - digitsBuf);
      std::string text(static_cast<size_t>(width > length ? width - length : 0), '0');
      text.append(digitsBuf, end);
      return text;
    }
  }
  std::snprintf(buf, sizeof buf, "%0*lld", width, rounded);
  return buf;
}

}  // namespace stunt
