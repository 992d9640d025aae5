#include "ad_policy/exclusion_list.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"

namespace stunt {
namespace {

struct ListCase {
  const char* text;
  int number;
  bool contains;
  int warnings;
};

TEST(ExclusionList, AnswersMembershipAndSkipsPiecesThatAreNotNumbers) {
  const ListCase cases[] = {
      {"1,2,5", 5, true, 0},    {"1,2,5", 3, false, 0},
      {" 1 , 2 ", 2, true, 0},                                 // spaces around the whole text and each piece
      {"\t-3,+4", -3, true, 0},                                // signs
      {"\t-3,+4", 4, true, 0},  {"", 1, false, 0},             // an empty list excludes nothing, silently
      {"   ", 1, false, 0},     {"1,,2", 2, true, 1},          // an empty piece is skipped, the rest counts
      {"x,2", 2, true, 1},      {"2,x", 2, true, 0},           // the scan stops at the match
      {"1,x,y", 3, false, 1},                                  // one warning per scan
      {"4,", 3, false, 1},      {"2147483648,7", 7, true, 1},  // outside 32 bits is not a number
      {"1 2", 1, false, 1},     {"2147483647", 2147483647, true, 0},
      {"+-5,6", -5, false, 1},  // one sign at most
      {"5,+", 5, true, 0},
  };
  for (const ListCase& c : cases) {
    LogCapture log;
    EXPECT_EQ(ExclusionList::Contains("LevelWinAdExclude", c.text, c.number), c.contains) << '"' << c.text << '"';
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), c.warnings) << '"' << c.text << '"';
  }
}

TEST(ExclusionList, WarningNamesKeyAndText) {
  LogCapture log;
  ExclusionList::Contains("HomeSettingsAdSessionExclude", "1;2", 1);
  EXPECT_TRUE(log.ContainsSubstring("HomeSettingsAdSessionExclude"));
  EXPECT_TRUE(log.ContainsSubstring("\"1;2\""));
}

}  // namespace
}  // namespace stunt
