/*
 * Checks the remote config defaults, from their JSON form to their registration.
 * ParseDefaultValues turns an array into typed entries, skips bad ones with a warning and fails
 * only when the input is no array. The last test parses the shipped config/game.json, compares it
 * with the keys and types listed here, then starts a FirebaseManager with the result.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/default_value_table.h"
#include "analytics/firebase_manager.h"
#include "firebase_fixture.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

using Type = DefaultValue::ValueType;

TEST(DefaultValueTableTest, ReadsEntriesInOrderAndSkipsUnknownTypes) {
  LogCapture log;
  const nlohmann::json table = nlohmann::json::parse(R"([
    {"Key": "AllAds", "Value": "true", "Type": "Bool"},
    {"Key": "Interstitial_time", "Value": 30, "Type": "Long"},
    {"Key": "Ratio", "Value": "0.5", "Type": "Double"},
    {"Key": "LevelWinAdExclude", "Value": "", "Type": "String"},
    {"Key": "Legacy", "Value": "1", "Type": "Integer"},
    {"Key": "NoType", "Value": "1"},
    {"Value": "orphan", "Type": "String"},
    "not an object"
  ])");
  std::vector<DefaultValue> out;
  EXPECT_TRUE(ParseDefaultValues(table, out));
  // Values are kept as text whatever their JSON form, so the number 30 comes out as "30". An empty
  // Value is a valid String entry.
  EXPECT_EQ(out, (std::vector<DefaultValue>{{"AllAds", "true", Type::Bool},
                                            {"Interstitial_time", "30", Type::Long},
                                            {"Ratio", "0.5", Type::Double},
                                            {"LevelWinAdExclude", "", Type::String}}));
  // The number in brackets is the position in the input array counted from 0, not the position
  // among the accepted entries.
  EXPECT_TRUE(log.Contains("remote_config_defaults[4] (Legacy) has an unknown Type 'Integer'; skipped"));
  EXPECT_TRUE(log.ContainsSubstring("(NoType) has an unknown Type ''"));
  // One warning for each rejected entry: Legacy, NoType, the one without a Key and the bare
  // string.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
}

TEST(DefaultValueTableTest, NotAnArrayIsAnError) {
  LogCapture log;
  std::vector<DefaultValue> out;
  EXPECT_FALSE(ParseDefaultValues(nlohmann::json::object(), out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

// The shipped table must give every key the game reads a default of the type it is read with.
TEST(DefaultValueTableTest, ShippedTableCoversTheKeysTheGameReads) {
  std::ifstream in(std::string(STUNT_SOURCE_DIR) + "/config/game.json");
  ASSERT_TRUE(in);
  const nlohmann::json config = nlohmann::json::parse(in);
  std::vector<DefaultValue> defaults;
  ASSERT_TRUE(ParseDefaultValues(config.at("remote_config_defaults"), defaults));

  // Keys are matched by exact spelling, so a change on either side breaks the match. The check
  // runs one way: a shipped key that is absent from this list passes.
  const std::map<std::string, Type> read = {
      {"AllAds", Type::Bool},
      {"AppOpenAd", Type::Bool},
      {"SplashAppOpen", Type::Bool},
      {"SplashInterstitial", Type::Bool},
      {"HomeSettingsAd", Type::Bool},
      {"ShopBackAd", Type::Bool},
      {"LevelWinAd", Type::Bool},
      {"PauseAd", Type::Bool},
      {"LevelFailAd", Type::Bool},
      {"Interstitial_timer", Type::Bool},
      {"Interstitial_time", Type::Long},
      {"AppOpenAdSessionExclude", Type::String},
      {"SplashAdSessionExclude", Type::String},
      {"HomeSettingsAdSessionExclude", Type::String},
      {"LevelWinAdExclude", Type::String},
      {"PausedAdLevelExclude", Type::String},
      {"LeveFailAdExclude", Type::String},
  };
  std::map<std::string, Type> shipped;
  // A repeated key would be overwritten here unnoticed, but the manager warns about duplicates,
  // which the warning count below catches.
  for (const DefaultValue& d : defaults) shipped[d.Key] = d.Type;
  for (const auto& [key, type] : read) {
    SCOPED_TRACE(key);
    // Ends the test at a missing key, since at() would throw on the next line.
    ASSERT_TRUE(shipped.contains(key));
    EXPECT_EQ(shipped.at(key), type);
  }

  // And every entry registers without a warning.
  testing::FirebaseRig rig;
  rig.CreateManager(defaults);
  rig.StartUp();
  EXPECT_EQ(rig.log.CountLevel(LogLevel::Warning), 0);
  EXPECT_EQ(rig.sim().remoteConfig().LastDefaults()->size(), defaults.size());
}

}  // namespace
}  // namespace stunt
