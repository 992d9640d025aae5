#include "platform/engine/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace stunt {
namespace {

// What printf writes for the whole-number format ("%.0f") or the general one ("%.7g").
std::string Printf(bool whole, double value) {
  char buf[64];
  if (whole) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
  } else {
    std::snprintf(buf, sizeof buf, "%.7g", value);
  }
  return buf;
}

// Labels show these every frame: whole numbers take a shortcut past printf,
// which must write exactly what printf wrote.
TEST(NumberFormat, NumbersReadAsPrintfWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0,  -0.0,  1.0,  -1.0,  7.0,  42.0,      99.0,         100.0,
                           -250, 0.5,   -0.5, 12.25, 1e-7, 33.333333, 123456.0,     999999999999999.0,
                           1e15, -1e15, 1e16, 3e20,  inf,  -inf,      std::nan(""), 2.5e-320};
  for (const double value : values) {
    const bool whole = std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15;
    EXPECT_EQ(FormatNumber(value), Printf(whole, value)) << "value " << testing::PrintToString(value);
  }
}

TEST(NumberFormat, PaddedNumbersReadAsPrintfWritesThem) {
  const struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {0.0, 2, "00"},
      {5.0, 2, "05"},
      {59.0, 2, "59"},
      {60.4, 2, "60"},
      {123.0, 2, "123"},
      {9.5, 2, "10"},
      {-5.0, 2, "-5"},
      {-5.0, 3, "-05"},
      {-0.4, 2, "00"},
      {7.0, 0, "7"},
      {7.0, -3, "7"},
      {42.0, 6, "000042"},
      {1e12, 3, "1000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPadded(c.value, c.digits), c.text) << c.value << " in " << c.digits << " digits";
  }
}

}  // namespace
}  // namespace stunt
