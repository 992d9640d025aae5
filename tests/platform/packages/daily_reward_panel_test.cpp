/*
 * Checks a daily prize panel: one claim per calendar day, prizes paid in turn, and a return to the
 * first after the last prize or a missed day. The calendar is set by hand through CalendarClock
 * and the payout is read back from PrefStore. A change of day goes through SetDay, which also
 * refreshes the panel so that its button and label match the new date.
 */
#include "platform/packages/daily_reward_panel.h"

#include <gtest/gtest.h>

#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/packages/calendar_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace stunt {
namespace {

constexpr const char* kCoins = "Coins";

class DailyRewardPanelTest : public ::testing::Test {
 protected:
  DailyRewardPanelTest() {
    // Has to follow the construction of engine, because a new engine puts the calendar back on the
    // device's date.
    CalendarClock::Set(day);
    GameObject* root = engine.CreateObject("Daily");
    panel = root->AddComponent<DailyRewardPanel>();
    panel->prizes = {10, 20, 30};
    panel->coinsKey = kCoins;
    panel->claimButton = engine.CreateObject("Claim", root)->AddComponent<Button>();
    panel->claimButton->onClick.AddListener([this] { panel->Claim(); });
    panel->dayLabel = engine.CreateObject("Day", root)->AddComponent<Text>();
    panel->onClaimed.AddListener([this] { ++claims; });
    panel->Refresh();
  }
  int Coins() const { return PrefStore::GetInt(kCoins); }
  void SetDay(std::int64_t d) {
    day = d;
    CalendarClock::Set(d);
    panel->Refresh();
  }

  Engine engine;
  LogCapture log;
  std::int64_t day = CalendarClock::DayNumber(2024, 2, 28);
  DailyRewardPanel* panel = nullptr;
  int claims = 0;
};

TEST_F(DailyRewardPanelTest, OneClaimPerCalendarDayWalkingThroughThePrizes) {
  std::vector<int> paid;
  for (int d = 0; d < 4; ++d) {
    const int before = Coins();
    EXPECT_TRUE(panel->claimButton->IsClickable());
    panel->claimButton->Click();
    panel->Claim();  // a second claim the same day pays nothing
    // Measured as a difference, so the refused second claim would show up here if it paid.
    paid.push_back(Coins() - before);
    EXPECT_FALSE(panel->claimButton->IsClickable());
    SetDay(day + 1);  // through 29 February into March
  }
  // The days are 28 and 29 February, then 1 and 2 March 2024. The fourth claim runs past the three
  // prizes and starts again at 10.
  EXPECT_EQ(paid, (std::vector<int>{10, 20, 30, 10}));
  EXPECT_EQ(claims, 4);
  // One warning for each refused second claim.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
}

TEST_F(DailyRewardPanelTest, AMissedDayStartsTheWalkOver) {
  panel->Claim();
  SetDay(day + 1);
  panel->Claim();
  EXPECT_EQ(panel->dayLabel->text, "Day 2");
  // Two days on leaves one day without a claim; the refresh alone already moves the label back to
  // "Day 1".
  SetDay(day + 2);
  EXPECT_EQ(panel->dayLabel->text, "Day 1");
  panel->Claim();
  EXPECT_EQ(Coins(), 10 + 20 + 10);
}

TEST_F(DailyRewardPanelTest, AClockTurnedBackPaysNothingUntilTheCalendarPassesTheLastClaim) {
  panel->Claim();
  const std::int64_t claimed = day;
  SetDay(claimed - 3);
  EXPECT_FALSE(panel->CanClaim());
  panel->Claim();
  // The day of the last claim itself is still refused; only a later day counts.
  SetDay(claimed);
  panel->Claim();
  EXPECT_EQ(Coins(), 10);
  SetDay(claimed + 1);
  panel->Claim();
  // The day after the claim still follows on from it, so the second prize is paid: 10 + 20.
  // Turning the clock back did not restart the walk.
  EXPECT_EQ(Coins(), 30);
}

TEST_F(DailyRewardPanelTest, WithoutACoinsKeyNothingIsPaid) {
  panel->coinsKey.clear();
  panel->Claim();
  // The failed claim does not use up the day.
  EXPECT_TRUE(panel->CanClaim());
  EXPECT_EQ(claims, 0);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST(CalendarClockTest, DayNumbersCountCivilDaysAndANewEngineGoesBackToTheDevice) {
  EXPECT_EQ(CalendarClock::DayNumber(1970, 1, 1), 0);
  // Two days apart, since 2024 has a 29 February.
  EXPECT_EQ(CalendarClock::DayNumber(2024, 3, 1) - CalendarClock::DayNumber(2024, 2, 28), 2);
  CalendarClock::Set(5);
  EXPECT_EQ(CalendarClock::Today(), 5);
  Engine engine;
  EXPECT_FALSE(CalendarClock::IsSet());
  // Now read from the device, so this bound needs a device clock set later than 1 January 2020.
  EXPECT_GT(CalendarClock::Today(), CalendarClock::DayNumber(2020, 1, 1));
}

}  // namespace
}  // namespace stunt
