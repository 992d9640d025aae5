#include <gtest/gtest.h>

#include <string>

#include "ad_policy/ads_manager.h"
#include "ad_policy/all_ads_controller.h"
#include "ad_policy/policy_rig.h"
#include "analytics/firebase_manager.h"

namespace stunt::testing {
namespace {

// A fetched value that the game cannot use keeps the shipped default, with one
// warning; a usable one is taken as it is.
struct FetchedCase {
  const char* name;
  const char* key;
  const char* fetched;
  int64_t interval;  // what the placement rules then read
  bool allAds;
  const char* warning;  // "" when the value is used
};

const FetchedCase kFetchedCases[] = {
    {"interval_not_a_number", "Interstitial_time", "abc", 30, true,
     "Remote value for Interstitial_time is \"abc\", not a whole number; the default \"30\" stays"},
    {"interval_negative", "Interstitial_time", "-5", 30, true,
     "Remote value for Interstitial_time is \"-5\", outside 0 to 86400; the default \"30\" stays"},
    {"interval_usable", "Interstitial_time", "45", 45, true, ""},
    {"master_switch_a_number", "AllAds", "5", 30, true,
     "Remote value for AllAds is \"5\", not true or false; the default \"true\" stays"},
    {"master_switch_off", "AllAds", "false", 30, false, ""},
};

class FetchedValueTest : public PolicyTest, public ::testing::WithParamInterface<FetchedCase> {};

TEST_P(FetchedValueTest, AnUnusableValueKeepsTheDefaultWithOneWarning) {
  const FetchedCase& c = GetParam();
  Start({{c.key, c.fetched}});
  EXPECT_EQ(AllAdsController::InterstitialTime(), c.interval);
  EXPECT_EQ(FirebaseManager::Main->GetBool("AllAds"), c.allAds);  // what the facade's master switch reads
  int warnings = 0;
  for (const std::string& line : log.Texts()) warnings += line.rfind("Remote value for ", 0) == 0 ? 1 : 0;
  if (*c.warning) {
    EXPECT_EQ(warnings, 1) << ::testing::PrintToString(log.Texts());
    EXPECT_GE(LineIndex(c.warning), 0) << ::testing::PrintToString(log.Texts());
  } else {
    EXPECT_EQ(warnings, 0) << ::testing::PrintToString(log.Texts());
  }
}

INSTANTIATE_TEST_SUITE_P(Remote, FetchedValueTest, ::testing::ValuesIn(kFetchedCases),
                         [](const ::testing::TestParamInfo<FetchedCase>& param) { return param.param.name; });

}  // namespace
}  // namespace stunt::testing
