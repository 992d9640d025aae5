/*
 * Feeds script text to ScenarioScript::Parse and checks the commands, conditions and errors that
 * come back. A good script yields a list of commands in written order; "until" and "expect" hang a
 * condition on their command, while the others fill the command's own fields. A bad script yields
 * no value and fills ParseError with a line number and a message. The tests stop at the parsed
 * data and run no command.
 */
#include <gtest/gtest.h>

#include "app/scenario_script.h"

namespace stunt {
namespace {

TEST(ScenarioScriptTest, ParsesEveryCommandAndSkipsCommentsAndBlankLines) {
  ScenarioScript::ParseError error;
  const auto script = ScenarioScript::Parse(R"(# a comment
wait 2.5
until scene "Main Menu New" within 30   # trailing comment
until pref TotalEarning >= 300
call MainMenu.select_level 3
call GameLoader.AcceptPrivacy

drive
crash
network offline
ads rewarded closeearly
background
foreground
restart
kill
set pref dummy_level int 1
set pref spin_or_lotery string Spin
expect event "s_1_loading_screen"
expect no event "mode1_lvl1_win"
expect shown GameLoader.LoadingPanel
expect hidden GameLoader.PrivacyPolicyPanel
expect log "Firebase Initialized"
mark
)",
                                            &error);
  // The size and value checks are ASSERTs because the lines after them dereference the optional
  // and index the list, which would be undefined behaviour after a failed parse.
  ASSERT_TRUE(script.has_value()) << error.line << ": " << error.message;
  const auto& c = script->Commands();
  ASSERT_EQ(c.size(), 21u);
  EXPECT_EQ(c[0].kind, ScenarioCommand::Kind::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 2.5);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].condition->kind, ScenarioCondition::Kind::Scene);
  EXPECT_EQ(c[1].condition->text, "Main Menu New");
  EXPECT_DOUBLE_EQ(c[1].seconds, 30.0);
  // This "until" has no "within", so the parser has to fill in the default limit, unlike the 30
  // seconds given just above.
  EXPECT_DOUBLE_EQ(c[2].seconds, ScenarioScript::kDefaultUntilSeconds);
  EXPECT_EQ(c[2].condition->op, ">=");
  EXPECT_EQ(c[3].className, "MainMenu");
  EXPECT_EQ(c[3].operation, "select_level");
  EXPECT_EQ(c[3].argument, 3);
  // The argument is optional, so a call without one must stay distinct from a call with 0.
  EXPECT_FALSE(c[4].argument.has_value());
  EXPECT_EQ(c[8].target, "rewarded");
  EXPECT_EQ(c[8].mode, "closeearly");
  // The value stays text even for an int pref: "1", not the number 1.
  EXPECT_EQ(c[13].value, "1");
  EXPECT_EQ(c[14].value, "Spin");
  EXPECT_EQ(c[16].condition->kind, ScenarioCondition::Kind::NoEvent);
  EXPECT_EQ(c[17].condition->field, "LoadingPanel");
  EXPECT_EQ(c[20].kind, ScenarioCommand::Kind::Mark);
}

TEST(ScenarioScriptTest, ParsesValuesPathsNegationsAndSteering) {
  using CK = ScenarioCondition::Kind;
  // One row per condition, with every field the parser should fill. "quoted" tells the text "350"
  // from a bare number, and "path" tells a slash path from a class name.
  struct Case {
    const char* line;
    CK kind;
    const char* text;
    const char* field;
    const char* value;
    bool quoted;
    bool path;
  };
  // The name is split from the member at the first dot after the last slash.
  // "Canvas/Main.Panel/Coins.Text" gives "Canvas/Main.Panel/Coins" and "Text", keeping the dot
  // inside the path, while "AdsManager.RVD_Type.Main_Ad" has no slash and splits at its first dot.
  // The active and inactive rows expect both flags false, even for a path with slashes or in
  // quotes.
  const Case conditions[] = {
      {"expect value MainMenu.DayNight_ >= 1", CK::Value, "MainMenu", "DayNight_", "1", false, false},
      {"expect value MainMenu.earnings[2] == \"350\"", CK::Value, "MainMenu", "earnings[2]", "350", true, false},
      {"expect value AdsManager.RVD_Type.Main_Ad == 0", CK::Value, "AdsManager", "RVD_Type.Main_Ad", "0", false, false},
      {"expect value Canvas/Main.Panel/Coins.Text != \"0\"", CK::Value, "Canvas/Main.Panel/Coins", "Text", "0", true,
       true},
      {"expect value /Canvas.Text.fontSize > 2", CK::Value, "/Canvas", "Text.fontSize", "2", false, true},
      {"expect value AllAdsController.internetOff == false", CK::Value, "AllAdsController", "internetOff", "false",
       false, false},
      {"expect active Canvas/MainPanel", CK::Active, "Canvas/MainPanel", "", "", false, false},
      {"expect inactive \"Canvas/Exit Panel\"", CK::Inactive, "Canvas/Exit Panel", "", "", false, false},
      {"expect no log \"Admob - failed\"", CK::NoLog, "Admob - failed", "", "", false, false},
  };
  // Each row is parsed as a one-line script of its own, so a failure names its row and cannot
  // disturb the next one.
  for (const Case& c : conditions) {
    ScenarioScript::ParseError error;
    const auto script = ScenarioScript::Parse(c.line, &error);
    ASSERT_TRUE(script.has_value()) << c.line << ": " << error.message;
    const ScenarioCondition& got = *script->Commands().front().condition;
    EXPECT_EQ(got.kind, c.kind) << c.line;
    EXPECT_EQ(got.text, c.text) << c.line;
    EXPECT_EQ(got.field, c.field) << c.line;
    EXPECT_EQ(got.value, c.value) << c.line;
    EXPECT_EQ(got.quoted, c.quoted) << c.line;
    EXPECT_EQ(got.path, c.path) << c.line;
  }

  ScenarioScript::ParseError error;
  const auto script = ScenarioScript::Parse(R"(until not not shown MainMenu.menu within 3
press! Canvas/MainPanel/PlayButton
consent denied
probe fail
memory 512
ads all latency 0.8
call FirebaseManager.LogEvent "two words"
)",
                                            &error);
  ASSERT_TRUE(script.has_value()) << error.line << ": " << error.message;
  const auto& c = script->Commands();
  const ScenarioCondition& twice = *c[0].condition;
  // Each "not" wraps the condition after it in its inner list. The kinds are ASSERTed from the
  // outside in because front() on an empty list is undefined.
  ASSERT_EQ(twice.kind, CK::Not);
  ASSERT_EQ(twice.inner.front().kind, CK::Not);
  EXPECT_EQ(twice.inner.front().inner.front().kind, CK::Shown);
  // The description gives back the condition's words without "within 3", since the time limit
  // belongs to the command.
  EXPECT_EQ(twice.Describe(), "not not shown MainMenu.menu");
  EXPECT_DOUBLE_EQ(c[0].seconds, 3.0);
  EXPECT_EQ(c[1].kind, ScenarioCommand::Kind::PressRefused);
  EXPECT_EQ(c[2].kind, ScenarioCommand::Kind::Consent);
  EXPECT_EQ(c[2].target, "denied");
  EXPECT_EQ(c[3].target, "fail");
  EXPECT_EQ(c[4].megabytes, 512);
  EXPECT_EQ(c[5].kind, ScenarioCommand::Kind::AdsLatency);
  EXPECT_EQ(c[5].target, "all");
  EXPECT_DOUBLE_EQ(c[5].seconds, 0.8);
  // A quoted argument goes to its own field and leaves the integer one unset, so the two kinds of
  // call can be told apart.
  EXPECT_EQ(c[6].textArgument, "two words");
  EXPECT_FALSE(c[6].argument.has_value());
}

// Every row must be refused at the given line. The second row has a good first line, which shows
// that the number follows the faulty line and is not fixed at 1.
TEST(ScenarioScriptTest, ErrorsNameTheLineAndWhatWasExpected) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  };
  // Several rows sit just past a limit: nine "not" in a row against the 8 allowed, or half a
  // second over 86400. Others hold near misses such as "=<", "logs" or "2GB", which must be
  // refused and not read as the closest valid word.
  const Case cases[] = {
      {"wait\n", 1, "expected seconds after 'wait'"},
      {"wait 1\nwait -2\n", 2, "expected seconds after 'wait'"},
      // Times the runner cannot count in frames: they wrapped round and ran no frame.
      {"wait inf\n", 1, "expected seconds after 'wait'"},
      {"wait 86400.5\n", 1, "expected seconds after 'wait'"},
      {"until scene \"Menu\" within 1e300\n", 1, "expected 'within SECONDS' or the end of the line"},
      {"fly away\n", 1, "expected a command"},
      {"until scene Menu\n", 1, "expected a quoted text after 'scene'"},
      {"until scene \"Menu\" within\n", 1, "expected 'within SECONDS' or the end of the line"},
      {"expect pref TotalEarning ~ 3\n", 1, "expected an operator (== != < <= > >=), not '~'"},
      {"call MainMenu\n", 1, "expected Class.operation after 'call'"},
      {"call MainMenu.play x\n", 1, "expected an integer argument, a quoted text argument or the end of the line"},
      {"ads video fill\n", 1, "expected an ad format"},
      {"set pref Coins int lots\n", 1, "expected an integer value, not 'lots'"},
      {"set pref Volume float \"\"\n", 1, "expected a number value, not ''"},
      {"expect log \"unterminated\n", 1, "expected a closing '\"'"},
      {"restart now\n", 1, "expected the end of the line, not 'now'"},
      {"press\n", 1, "expected the path of a button after 'press'"},
      {"press Canvas/Play twice\n", 1, "expected the end of the line, not 'twice'"},
      {"expect value MainMenu.earnings == coins\n", 1, "expected a number, true, false or a quoted text, not 'coins'"},
      {"expect value MainMenu ==\n", 1,
       "expected Class.field or Root/Child/Object.Member after 'value', not 'MainMenu'"},
      {"expect value Canvas/Coins == 3\n", 1, "expected Class.field or Root/Child/Object.Member"},
      {"expect value MainMenu.DayNight_ =< 1\n", 1, "expected an operator (== != < <= > >=), not '=<'"},
      {"expect not\n", 1, "expected a condition"},
      {"expect not not not not not not not not not scene \"A\"\n", 1, "expected at most 8 'not' in a row"},
      {"expect no logs \"x\"\n", 1, "expected 'event' or 'log' after 'no'"},
      {"expect active\n", 1, "expected the path of an object after 'active'"},
      {"press!\n", 1, "expected the path of a button after 'press!'"},
      {"consent maybe\n", 1, "expected required, notrequired, error, denied or silent"},
      {"probe\n", 1, "expected 'ok', 'fail' or 'latency' after 'probe'"},
      {"probe latency\n", 1, "expected seconds after 'latency'"},
      {"memory -5\n", 1, "expected megabytes"},
      {"memory 2GB\n", 1, "expected megabytes"},
      {"ads rewarded latency\n", 1, "expected seconds after 'latency'"},
      {"ads rewarded latency 90000\n", 1, "expected seconds after 'latency'"},
      {"calendar\n", 1, "expected how far the date moves on after 'calendar'"},
      {"calendar +1y\n", 1, "expected how far the date moves on after 'calendar'"},
      {"calendar -3d\n", 1, "expected how far the date moves on after 'calendar'"},
      {"calendar +3d later\n", 1, "expected the end of the line, not 'later'"},
  };
  for (const Case& c : cases) {
    ScenarioScript::ParseError error;
    EXPECT_FALSE(ScenarioScript::Parse(c.text, &error).has_value()) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    // rfind with position 0 only matches at the start, so this is a prefix test: a message may go
    // on after the expected words, but may not begin differently.
    EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << c.text << " -> " << error.message;
  }
}

}  // namespace
}  // namespace stunt
