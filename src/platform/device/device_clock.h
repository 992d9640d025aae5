#pragma once

#include <cstdint>

namespace stunt {

// The date and time the device shows, as opposed to the frame clock's game and
// real time: what services that keep dates read (how old the player's consent
// answer is, which calendar day a once-a-day prize belongs to). A phone's
// clock; on the host a calendar that a run sets from its seed and a script can
// move on (HostCalendar), so a seeded run replays.
class DeviceClock {
 public:
  static constexpr std::int64_t kSecondsPerDay = 86400;

  virtual ~DeviceClock() = default;

  // Seconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t UtcSeconds() const = 0;
  // How far the device's local time is ahead of UTC now, in seconds.
  virtual std::int64_t LocalOffsetSeconds() const = 0;

  // The local calendar day, as days since 1970-01-01.
  std::int64_t LocalDay() const;

  // The installed clock, else the machine's own.
  static DeviceClock& Installed();
  static void Install(DeviceClock* clock);

 private:
  static inline DeviceClock* installed_ = nullptr;
};

// The machine's clock and time zone.
class SystemDeviceClock : public DeviceClock {
 public:
  static SystemDeviceClock& Default();
  std::int64_t UtcSeconds() const override;
  std::int64_t LocalOffsetSeconds() const override;
};

}  // namespace stunt
