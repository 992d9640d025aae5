/*
 * Runs the built game as a child process on configurations it must refuse, and checks the exit
 * code and the printed message. Each table case changes one value of the shipped file and writes
 * the result to a temporary folder, leaving the original untouched. A separate test feeds text
 * that isn't valid JSON.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/device/temp_folder.h"

namespace stunt {
namespace {

using Json = nlohmann::json;

struct ProgramRun {
  // Stays -1 when the pipe can't be opened, which no test expects.
  int exitCode = -1;
  std::string output;
};

// The shell splits the arguments, so paths go in unquoted and must hold no spaces. Stderr is
// merged into the output, and reading runs to its end before pclose collects the status.
ProgramRun RunGame(const std::string& arguments) {
  ProgramRun run;
  FILE* pipe = popen((std::string(STUNT_GAME_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, got);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

Json ShippedConfig() {
  std::ifstream in(std::string(STUNT_SOURCE_DIR) + "/config/game.json");
  return Json::parse(in);
}

// One value of the shipped configuration changed to one the game cannot use:
// the program refuses the file with exit 2, naming the value, and starts nothing.
struct BadValue {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Both selects the value to replace and must appear in the message; /vehicles/1/price is the
  // second vehicle's price.
  const char* pointer;
  Json value;
  // Matched as the start of the text after the pointer, so it may leave out the "found" part.
  const char* message;
};

class ConfigCheckTest : public ::testing::TestWithParam<BadValue> {};

TEST_P(ConfigCheckTest, ABadValueIsRefusedWithExit2NamingIt) {
  const BadValue& c = GetParam();
  TempFolder folder;
  Json config = ShippedConfig();
  // A pointer to a missing member would add it instead of failing, so the table must follow the
  // shipped file's layout.
  config[Json::json_pointer(c.pointer)] = c.value;
  const std::string path = folder.File("game.json");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game starts.
  std::ofstream(path) << config.dump(2);

  const ProgramRun run = RunGame("--config " + path + " --save " + folder.File("save") + " --quiet");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("stunt_game: " + path + ": " + c.pointer + ": " + c.message), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("transcript"), std::string::npos) << "the game ran on a refused file: " << run.output;
}

const BadValue kBadValues[] = {
    {"price_a_word", "/vehicles/1/price", "cheap", "a whole number from 0 to 2147483647 expected, found \"cheap\""},
    {"price_negative", "/vehicles/2/price", -5, "a whole number from 0 to 2147483647 expected, found -5"},
    {"loading_forever", "/loading/start_up_loading_time", 1e308, "a number from 0 to 600 expected, found 1e+308"},
    {"flag_a_number", "/loading/wait_for_ad_loading", 1, "true or false expected, found 1"},
    {"rating_a_word", "/vehicles/0/grip", "sticky", "a number from 0 to 1 expected"},
    {"default_of_no_type", "/remote_config_defaults/0/Type", "Colour",
     "one of \"String\", \"Bool\", \"Long\", \"Double\""},
    {"units_not_a_list", "/ad_units/interstitial/units", "none", "a list expected"},
    {"probe_delay_zero", "/connectivity/network_check_delay", 0, "a number from 0.1 to 3600 expected"},
};

INSTANTIATE_TEST_SUITE_P(Config, ConfigCheckTest, ::testing::ValuesIn(kBadValues),
                         [](const ::testing::TestParamInfo<BadValue>& param) { return param.param.name; });

TEST(ConfigSyntaxTest, ASyntaxErrorNamesTheLineAndColumn) {
  TempFolder folder;
  const std::string path = folder.File("game.json");
  std::ofstream(path) << "{\n  \"loading\": {\n    \"start_up_loading_time\": 4.0,,\n  }\n}\n";
  const ProgramRun run = RunGame("--config " + path + " --save " + folder.File("save") + " --quiet");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("stunt_game: " + path + ":3:34: syntax error"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace stunt
