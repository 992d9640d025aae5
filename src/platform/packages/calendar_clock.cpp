/*
 * Gives the current day number, taking a hand-set day first and the device's local day otherwise,
 * and turns civil dates into the same day count.
 */
#include "platform/packages/calendar_clock.h"

#include <chrono>

#include "platform/device/device_clock.h"
#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {
// Initialising this constant registers the reset, so no call from elsewhere is needed.
const bool kResetClock = ResetRegistry::Add([] { CalendarClock::UseDeviceClock(); });
}  // namespace

std::int64_t CalendarClock::Today() {
  if (setDay_) return *setDay_;
  return DeviceClock::Installed().LocalDay();
}

void CalendarClock::Set(std::int64_t dayNumber) { setDay_ = dayNumber; }

void CalendarClock::UseDeviceClock() { setDay_.reset(); }

std::int64_t CalendarClock::DayNumber(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  // Counts from 1970-01-01 as day 0, so 1970-01-02 gives 1.
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  return date.time_since_epoch().count();
}

}  // namespace stunt
