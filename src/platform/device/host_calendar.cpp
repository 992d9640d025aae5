/*
 * Computes the date as a base plus the whole seconds the attached clock has run since that base
 * was taken. Attaching and detaching first fold the elapsed time into the base, so the date
 * carries on, less any fraction of a second.
 */
#include "platform/device/host_calendar.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/clock.h"

namespace stunt {

std::int64_t HostCalendar::SeededStart(std::uint64_t seed) {
  // splitmix64's finaliser: neighbouring seeds land far apart in the year.
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return kEpochOfRuns + static_cast<std::int64_t>(z % static_cast<std::uint64_t>(365 * kSecondsPerDay));
}

std::int64_t HostCalendar::UtcSeconds() const {
  if (!clock_) return base_;
  // The tolerance keeps sixty 1/60 s frames from reading as 0.99999 s.
  return base_ + static_cast<std::int64_t>(std::floor(clock_->RealTime() - realAtBase_ + 1e-6));
}

void HostCalendar::SetUtcSeconds(std::int64_t seconds) {
  base_ = seconds;
  if (clock_) realAtBase_ = clock_->RealTime();
}

void HostCalendar::MoveOn(std::int64_t seconds) { SetUtcSeconds(UtcSeconds() + seconds); }

void HostCalendar::Attach(const Clock& clock) {
  // Must come before clock_ changes: UtcSeconds still reads the previous clock against its own
  // realAtBase_, so that clock must still be alive here.
  base_ = UtcSeconds();
  clock_ = &clock;
  realAtBase_ = clock.RealTime();
}

void HostCalendar::Detach() {
  base_ = UtcSeconds();
  clock_ = nullptr;
}

bool HostCalendar::ParseSpan(std::string_view text, std::int64_t* seconds) {
  if (text.empty()) return false;
  std::int64_t unit = 1;
  switch (text.back()) {
    case 'd':
      unit = kSecondsPerDay;
      break;
    case 'h':
      unit = 3600;
      break;
    case 'm':
      unit = 60;
      break;
    case 's':
      break;
    default:
      unit = 0;
  }
  // Unit 0 marks a last character that is no unit and stays in the text: "90" counts as seconds,
  // while "90x" fails the end check below.
  if (unit != 0)
    text.remove_suffix(1);
  else
    unit = 1;
  // from_chars accepts a minus sign but not a plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t count = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  // Dividing the limits tests the product without overflowing it.
  if (count > std::numeric_limits<std::int64_t>::max() / unit ||
      count < std::numeric_limits<std::int64_t>::min() / unit) {
    return false;
  }
  *seconds = count * unit;
  return true;
}

}  // namespace stunt
