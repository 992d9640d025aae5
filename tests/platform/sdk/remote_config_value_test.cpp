/*
 * Checks the typed readings of a stored text along two routes: static parsers, which give nullopt
 * for text they reject, and a value object, which turns the same rejection into false, 0 or 0.0.
 * One table drives both routes so that they cannot drift apart. Two shorter tests cover a
 * default-built value and the trip of doubles and booleans through text and back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/sdk/remote_config_value.h"

namespace stunt {
namespace {

// An empty optional means the matching parser must reject the text, so "1" is no boolean although
// it reads as 1 and as 1.0.
struct ReadingCase {
  std::string text;
  std::optional<bool> boolean;
  std::optional<int64_t> integer;
  std::optional<double> number;
};

TEST(RemoteConfigValueTest, TypedReadingsOfStoredText) {
  // The two long numbers pin the overflow rule: one past INT64_MAX is refused as an integer, not
  // clamped, while the double reading still succeeds.
  const ReadingCase cases[] = {
      {"true", true, std::nullopt, std::nullopt},
      {" FaLsE\t", false, std::nullopt, std::nullopt},
      {"yes", std::nullopt, std::nullopt, std::nullopt},
      {"1", std::nullopt, 1, 1.0},
      {"  -42 ", std::nullopt, -42, -42.0},
      {"+7", std::nullopt, 7, 7.0},
      {"+-7", std::nullopt, std::nullopt, std::nullopt},
      {"9223372036854775807", std::nullopt, INT64_MAX, 9223372036854775807.0},
      {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0},
      {"12x", std::nullopt, std::nullopt, std::nullopt},
      {"0.25", std::nullopt, std::nullopt, 0.25},
      {"-1.5e3", std::nullopt, std::nullopt, -1500.0},
      {"1,5", std::nullopt, std::nullopt, std::nullopt},  // "." is the decimal point on every device
      {"inf", std::nullopt, std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    EXPECT_EQ(RemoteConfigValue::ParseBoolean(c.text), c.boolean);
    EXPECT_EQ(RemoteConfigValue::ParseLong(c.text), c.integer);
    EXPECT_EQ(RemoteConfigValue::ParseDouble(c.text), c.number);

    const RemoteConfigValue value(c.text, RemoteConfigValue::Source::Remote);
    EXPECT_EQ(value.StringValue(), c.text);
    EXPECT_EQ(value.BooleanValue(), c.boolean.value_or(false));
    // A rejected text and a stored zero look alike here: "12x" must give 0 although ParseLong
    // gives nullopt.
    EXPECT_EQ(value.LongValue(), c.integer.value_or(0));
    EXPECT_EQ(value.DoubleValue(), c.number.value_or(0.0));
  }
}

TEST(RemoteConfigValueTest, EmptyValueReadsAsZeroFromStaticSource) {
  const RemoteConfigValue empty;
  EXPECT_EQ(empty.source(), RemoteConfigValue::Source::Static);
  EXPECT_EQ(empty.StringValue(), "");
  EXPECT_FALSE(empty.BooleanValue());
  EXPECT_EQ(empty.LongValue(), 0);
  EXPECT_EQ(empty.DoubleValue(), 0.0);
}

TEST(RemoteConfigValueTest, BoxedTextsReadBackAsTheirValue) {
  for (const double d : {0.1, -2.5, 1e-7, 123456789.125}) {
    // Compared exactly on purpose: the text must keep enough digits, as 123456789.125 cut to six
    // significant digits would read back as 123457000.
    EXPECT_EQ(RemoteConfigValue::ParseDouble(RemoteConfigValue::DoubleText(d)), d);
  }
  EXPECT_EQ(RemoteConfigValue::ParseBoolean(RemoteConfigValue::BooleanText(true)), true);
  EXPECT_EQ(RemoteConfigValue::ParseBoolean(RemoteConfigValue::BooleanText(false)), false);
}

}  // namespace
}  // namespace stunt
