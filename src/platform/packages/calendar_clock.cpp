#include "platform/packages/calendar_clock.h"

#include <chrono>
#include <ctime>

#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {
const bool kResetClock = ResetRegistry::Add([] { CalendarClock::UseDeviceClock(); });
}  // namespace

std::int64_t CalendarClock::Today() {
  if (setDay_) return *setDay_;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayNumber(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
}

void CalendarClock::Set(std::int64_t dayNumber) { setDay_ = dayNumber; }

void CalendarClock::UseDeviceClock() { setDay_.reset(); }

std::int64_t CalendarClock::DayNumber(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  return date.time_since_epoch().count();
}

}  // namespace stunt
