#pragma once

#include <cstdint>
#include <string_view>

#include "platform/device/device_clock.h"

namespace stunt {

class Clock;

// The host's wall clock: a calendar that starts where it is set (the program
// sets it from the run's seed) and goes on with the engine's real time, the
// background included, so a seeded run sees the same dates every time. It
// outlives an engine: a relaunch attaches the next engine's clock and the date
// carries on from where the last launch left it. A script or test moves it on
// by hand (the player puts the phone away for a year). Its time zone is UTC
// unless set.
//
//   calendar.SetUtcSeconds(HostCalendar::SeededStart(seed));
//   calendar.Attach(engine.clock());
//   calendar.MoveOn(400 * DeviceClock::kSecondsPerDay);
class HostCalendar : public DeviceClock {
 public:
  // 2026-01-01 00:00 UTC.
  static constexpr std::int64_t kEpochOfRuns = 1767225600;

  // A moment of the year after kEpochOfRuns that depends only on the seed.
  static std::int64_t SeededStart(std::uint64_t seed);

  std::int64_t UtcSeconds() const override;
  std::int64_t LocalOffsetSeconds() const override { return localOffset_; }
  void SetLocalOffsetSeconds(std::int64_t seconds) { localOffset_ = seconds; }

  void SetUtcSeconds(std::int64_t seconds);
  // Moves the date on (or back, for a negative amount).
  void MoveOn(std::int64_t seconds);
  // The date follows this clock's real time from now on; Detach keeps the date reached.
  void Attach(const Clock& clock);
  void Detach();

  // "400d", "12h", "30m", "90s" or a plain number of seconds; false for anything else.
  static bool ParseSpan(std::string_view text, std::int64_t* seconds);

 private:
  std::int64_t base_ = kEpochOfRuns;
  const Clock* clock_ = nullptr;
  double realAtBase_ = 0.0;
  std::int64_t localOffset_ = 0;
};

}  // namespace stunt
