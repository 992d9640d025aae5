/*
 * Turns a UTC time and a zone offset into a calendar day, whichever clock supplies the two, and
 * falls back to the system clock when none is installed.
 */
#include "platform/device/device_clock.h"

#include <ctime>

#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {
const bool kResetRegistered = ResetRegistry::Add([] { DeviceClock::Install(nullptr); });

// Floor division, so a day before 1970 (or a negative offset) rounds down.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t q = value / divisor;
  // Division truncates toward zero, so -1 / 86400 gives 0; the remainder is non-zero and the signs
  // differ, so the result is 0 - 1 = -1, the day before the epoch.
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}
}  // namespace

std::int64_t DeviceClock::LocalDay() const { return FloorDiv(UtcSeconds() + LocalOffsetSeconds(), kSecondsPerDay); }

DeviceClock& DeviceClock::Installed() { return installed_ ? *installed_ : SystemDeviceClock::Default(); }

void DeviceClock::Install(DeviceClock* clock) { installed_ = clock; }

SystemDeviceClock& SystemDeviceClock::Default() {
  static SystemDeviceClock clock;
  return clock;
}

std::int64_t SystemDeviceClock::UtcSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t SystemDeviceClock::LocalOffsetSeconds() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::int64_t>(local.tm_gmtoff);
}

}  // namespace stunt
