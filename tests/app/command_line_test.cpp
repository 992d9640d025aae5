/*
 * Checks how command-line text becomes numbers and option values. Two tests call the number
 * readers directly with tables of accepted and refused text. The others go through ParseGame,
 * which builds a fresh command tree, parses one argument list and returns the filled options with
 * the exit code. An empty exit code means that the program should carry on, so the tests of
 * accepted flags assert that before they look at the options.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/program_options.h"
#include "app/soak.h"

namespace stunt {
namespace {

TEST(CommandLineNumbersTest, WholeNumbersAreDigitsOnlyAndWithinTheirRange) {
  struct Case {
    const char* text;
    uint64_t min;
    uint64_t max;
    bool ok;
    // Compared only when ok is true; the refused rows hold 0 as a filler.
    uint64_t value;
  };
  const Case cases[] = {
      {"0", 0, 10, true, 0},
      {"10", 0, 10, true, 10},
      {"007", 0, 10, true, 7},
      {"18446744073709551615", 0, UINT64_MAX, true, UINT64_MAX},
      {"18446744073709551616", 0, UINT64_MAX, false, 0},  // one past the top: refused, not wrapped
      {"99999999999999999999999", 0, UINT64_MAX, false, 0},
      {"11", 0, 10, false, 0},
      {"0", 1, 10, false, 0},
      {"", 0, 10, false, 0},
      {"-1", 0, 10, false, 0},
      {"+1", 0, 10, false, 0},
      {" 1", 0, 10, false, 0},
      {"1 ", 0, 10, false, 0},
      {"1.0", 0, 10, false, 0},
      {"0x1", 0, 10, false, 0},
  };
  for (const Case& c : cases) {
    // No row expects 12345, so a reader that stores something before it refuses is caught: "11"
    // with a top of 10 must return false and leave 12345 in place.
    uint64_t value = 12345;
    EXPECT_EQ(command_line::ReadWholeNumber(c.text, c.min, c.max, &value), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(value, c.ok ? c.value : 12345u) << "'" << c.text << "' changed the value it refused";
  }
}

TEST(CommandLineNumbersTest, DecimalNumbersAreFiniteUnsignedAndWithinTheirRange) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Range 0 to 100.
  const Case cases[] = {
      {"0", true, 0.0},     {"2.5", true, 2.5},   {".5", true, 0.5},   {"1e2", true, 100.0},
      {"100", true, 100.0}, {"100.01", false, 0}, {"1e400", false, 0}, {"-0", false, 0},
      {"+1", false, 0},     {"inf", false, 0},    {"nan", false, 0},   {"", false, 0},
      {".", false, 0},      {"1,5", false, 0},    {"0x10", false, 0},  {"5s", false, 0},
  };
  for (const Case& c : cases) {
    // Lies outside the range 0 to 100, so it can't be mistaken for an accepted result.
    double value = -7.0;
    EXPECT_EQ(command_line::ReadNumber(c.text, 0.0, 100.0, &value), c.ok) << "'" << c.text << "'";
    // Exact comparison works because 0, 0.5, 2.5 and 100 all have exact binary forms.
    EXPECT_EQ(value, c.ok ? c.value : -7.0) << "'" << c.text << "' changed the value it refused";
  }
}

// The game's flags and soak's, parsed by the same layer the program uses.
struct Parsed {
  ProgramOptions game;
  SoakOptions soak;
  // Empty after a normal parse, 2 after a mistake, 0 after help was asked for.
  std::optional<int> exit;
  bool soakChosen = false;
};

// Takes the list by value because it puts the program name in front. Both sets of flags have to be
// registered before Parse runs.
Parsed ParseGame(std::vector<const char*> args) {
  Parsed parsed;
  command_line::Command command("stunt_game", "test");
  parsed.game.AddFlags(command);
  command_line::Command& soak = command.AddSubcommand("soak", "test");
  parsed.soak.AddFlags(soak);
  // Parse gets the layout of main's argv, with the program's name first: {"--seed", "7"} is passed
  // as three arguments.
  args.insert(args.begin(), "stunt_game");
  parsed.exit = command.Parse(static_cast<int>(args.size()), args.data());
  parsed.soakChosen = soak.Chosen();
  return parsed;
}

TEST(CommandLineTest, ValuesGoAfterTheFlagOrAfterAnEqualsSignAndTheLastGivenWins) {
  const Parsed spaced = ParseGame({"--seed", "7", "--network", "offline", "--save", "/tmp/a", "--quiet"});
  const Parsed joined = ParseGame({"--seed=7", "--network=offline", "--save=/tmp/a", "--quiet"});
  // Both spellings must fill the options identically, so they share one set of checks.
  for (const Parsed* p : {&spaced, &joined}) {
    ASSERT_FALSE(p->exit.has_value());
    EXPECT_EQ(p->game.seed, 7u);
    EXPECT_EQ(p->game.network, "offline");
    EXPECT_EQ(p->game.saveFolder, "/tmp/a");
    EXPECT_TRUE(p->game.saveGiven);
    EXPECT_TRUE(p->game.quiet);
    EXPECT_FALSE(p->soakChosen);
  }
  const Parsed twice = ParseGame({"--seed", "3", "--seed", "9"});
  ASSERT_FALSE(twice.exit.has_value());
  EXPECT_EQ(twice.game.seed, 9u);

  const Parsed defaults = ParseGame({});
  ASSERT_FALSE(defaults.exit.has_value());
  EXPECT_EQ(defaults.game.seed, 1u);
  EXPECT_EQ(defaults.game.network, "online");
  EXPECT_FALSE(defaults.game.saveGiven);
  EXPECT_EQ(defaults.game.saveFolder, ProgramOptions::DefaultSaveFolder());
}

TEST(CommandLineTest, ASubcommandTakesItsOwnFlags) {
  const Parsed soak = ParseGame({"soak", "--sessions", "3", "--minutes=0.5", "--verbose"});
  ASSERT_FALSE(soak.exit.has_value());
  EXPECT_TRUE(soak.soakChosen);
  EXPECT_EQ(soak.soak.sessions, 3);
  EXPECT_DOUBLE_EQ(soak.soak.minutes, 0.5);
  EXPECT_TRUE(soak.soak.verbose);
  EXPECT_EQ(soak.game.seed, 1u);  // the game's --seed is not soak's
}

TEST(CommandLineTest, MistakesExitTwoAndHelpExitsZero) {
  // Some rows join parts that are accepted elsewhere: a good --seed 3 doesn't excuse the later
  // --seed x, and --seed 3 may not stand before soak.
  const std::vector<std::vector<const char*>> mistakes = {
      {"--bogus"},
      {"--seed"},
      {"--seed", "-1"},
      {"--seed", "3", "--seed", "x"},
      {"--network", "up"},
      {"--quiet=yes"},
      {"stray"},
      {"--events", "--quiet"},
      {"--seed", "3", "soak"},
      {"soak", "--network", "offline"},
      {"soak", "--sessions", "0"},
      {"soak", "soak"},
      {"--", "--quiet"},
  };
  for (const auto& args : mistakes) {
    // An empty exit code differs from 2, so a mistake that parses without complaint fails here
    // too. No row is empty, which front() relies on.
    EXPECT_EQ(ParseGame(args).exit, 2) << args.front();
  }
  // Both help texts land in one captured string, so the two usage lines are looked for together;
  // help printed to stderr wouldn't be found.
  testing::internal::CaptureStdout();
  EXPECT_EQ(ParseGame({"--help"}).exit, 0);
  EXPECT_EQ(ParseGame({"soak", "-h"}).exit, 0);
  const std::string help = testing::internal::GetCapturedStdout();
  EXPECT_NE(help.find("Usage: stunt_game [FLAGS] [COMMAND]"), std::string::npos) << help;
  EXPECT_NE(help.find("Usage: stunt_game soak [FLAGS]"), std::string::npos) << help;
}

}  // namespace
}  // namespace stunt
