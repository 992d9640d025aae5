#pragma once

#include <cstdint>
#include <optional>

namespace stunt {

// The calendar day the device believes it is, as a day number (days since
// 1970-01-01 in the device's local time). Packages that pay once a day ask it;
// tests and scripts set the day by hand. Unset, it is the local day of the
// device's wall clock (DeviceClock). A new Engine goes back to the device clock.
class CalendarClock {
 public:
  static std::int64_t Today();
  // Holds the given day until UseDeviceClock.
  static void Set(std::int64_t dayNumber);
  static void UseDeviceClock();
  static bool IsSet() { return setDay_.has_value(); }

  // Day number of a civil date (month 1..12, day 1..31).
  static std::int64_t DayNumber(int year, unsigned month, unsigned day);

 private:
  static inline std::optional<std::int64_t> setDay_;
};

}  // namespace stunt
