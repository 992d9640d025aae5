#include "platform/device/host_calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/packages/calendar_clock.h"

namespace stunt {
namespace {

constexpr std::int64_t kDay = DeviceClock::kSecondsPerDay;

TEST(HostCalendarTest, TheStartDependsOnlyOnTheSeedAndFallsInTheYearOfRuns) {
  EXPECT_EQ(HostCalendar::SeededStart(7), HostCalendar::SeededStart(7));
  EXPECT_NE(HostCalendar::SeededStart(7), HostCalendar::SeededStart(8));
  for (std::uint64_t seed : {0ULL, 1ULL, 42ULL, ~0ULL}) {
    const std::int64_t start = HostCalendar::SeededStart(seed);
    EXPECT_GE(start, HostCalendar::kEpochOfRuns);
    EXPECT_LT(start, HostCalendar::kEpochOfRuns + 365 * kDay);
  }
}

// The date goes on with the engine's real time, the background included, and
// carries over to the next launch's engine from where the last one ended.
TEST(HostCalendarTest, TheDateFollowsRealTimeAcrossLaunchesAndTheBackground) {
  HostCalendar calendar;
  calendar.SetUtcSeconds(HostCalendar::kEpochOfRuns);
  {
    Engine engine;
    calendar.Attach(engine.clock());
    DeviceClock::Install(&calendar);
    engine.RunFor(10.0);
    engine.SetApplicationPaused(true);
    engine.RunFor(50.0);
    engine.SetApplicationPaused(false);
    EXPECT_EQ(DeviceClock::Installed().UtcSeconds(), HostCalendar::kEpochOfRuns + 60);
    calendar.Detach();
  }
  EXPECT_EQ(calendar.UtcSeconds(), HostCalendar::kEpochOfRuns + 60);
  calendar.MoveOn(2 * kDay);
  Engine next;  // a relaunch: a fresh clock at real time 0
  calendar.Attach(next.clock());
  DeviceClock::Install(&calendar);
  next.RunFor(30.0);
  EXPECT_EQ(calendar.UtcSeconds(), HostCalendar::kEpochOfRuns + 2 * kDay + 90);
  // A day-counting package sees the calendar's day (the host's zone is UTC).
  EXPECT_EQ(CalendarClock::Today(), CalendarClock::DayNumber(2026, 1, 3));
  calendar.Detach();
}

TEST(HostCalendarTest, SpansReadWithTheirUnitAndAnythingElseIsRefused) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {"+400d", true, 400 * kDay},
      {"12h", true, 43200},
      {"30m", true, 1800},
      {"90s", true, 90},
      {"75", true, 75},
      {"", false, 0},
      {"d", false, 0},
      {"+", false, 0},
      {"3w", false, 0},
      {"1.5d", false, 0},
      {"9999999999999999d", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int64_t seconds = -1;
    EXPECT_EQ(HostCalendar::ParseSpan(c.text, &seconds), c.ok);
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds);
    }
  }
}

}  // namespace
}  // namespace stunt
