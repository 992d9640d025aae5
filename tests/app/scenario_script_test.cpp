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
  ASSERT_TRUE(script.has_value()) << error.line << ": " << error.message;
  const auto& c = script->Commands();
  ASSERT_EQ(c.size(), 21u);
  EXPECT_EQ(c[0].kind, ScenarioCommand::Kind::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 2.5);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].condition->kind, ScenarioCondition::Kind::Scene);
  EXPECT_EQ(c[1].condition->text, "Main Menu New");
  EXPECT_DOUBLE_EQ(c[1].seconds, 30.0);
  EXPECT_DOUBLE_EQ(c[2].seconds, ScenarioScript::kDefaultUntilSeconds);
  EXPECT_EQ(c[2].condition->op, ">=");
  EXPECT_EQ(c[3].className, "MainMenu");
  EXPECT_EQ(c[3].operation, "select_level");
  EXPECT_EQ(c[3].argument, 3);
  EXPECT_FALSE(c[4].argument.has_value());
  EXPECT_EQ(c[8].target, "rewarded");
  EXPECT_EQ(c[8].mode, "closeearly");
  EXPECT_EQ(c[13].value, "1");
  EXPECT_EQ(c[14].value, "Spin");
  EXPECT_EQ(c[16].condition->kind, ScenarioCondition::Kind::NoEvent);
  EXPECT_EQ(c[17].condition->field, "LoadingPanel");
  EXPECT_EQ(c[20].kind, ScenarioCommand::Kind::Mark);
}

TEST(ScenarioScriptTest, ErrorsNameTheLineAndWhatWasExpected) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  };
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
  };
  for (const Case& c : cases) {
    ScenarioScript::ParseError error;
    EXPECT_FALSE(ScenarioScript::Parse(c.text, &error).has_value()) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << c.text << " -> " << error.message;
  }
}

}  // namespace
}  // namespace stunt
