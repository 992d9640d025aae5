#include "platform/engine/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace stunt {
namespace {

struct FormatCase {
  double value;
  const char* text;
};

TEST(NumberFormatTest, WholeNumbersPrintAsTheirDigitsAndOthersWithSevenSignificantDigits) {
  const FormatCase cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {-1.0, "-1"},
      {42.0, "42"},
      {100.0, "100"},
      {350.0f, "350"},
      {99999999999999.0, "99999999999999"},
      {-999999999999999.0, "-999999999999999"},
      {1e15, "1e+15"},
      {0.5, "0.5"},
      {-2.25, "-2.25"},
      {1.0 / 3.0, "0.3333333"},
      {12345678.5, "1.234568e+07"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace stunt
