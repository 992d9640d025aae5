/*
 * Plans a whole spin at its start and then plays it back. StartSpin draws the duration and
 * stopping angle and works out the distance and cruising speed that join them. Update adds up game
 * time and writes the angle that Travelled gives, until the duration is over; it then sets the
 * exact end angle, stores the segment and tells the listeners. Run wraps the same spin in a
 * routine that waits on IsSpinning, so stopping or disabling the wheel ends the wait.
 */
#include "platform/packages/spin_wheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

namespace {

double WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  // fmod of a value just below a multiple of 360 can round up to 360 itself.
  return wrapped >= 360.0 ? 0.0 : wrapped;
}

// The body of Run(): holds a weak handle, so it ends quietly if the wheel dies.
Routine RunSpin(Ref<SpinWheel> wheel) {
  // A refused start ends the routine at once; it does not wait for the spin already under way.
  if (!wheel || !wheel->StartSpin()) co_return;
  co_await WaitWhile([wheel] { return wheel && wheel->IsSpinning(); });
}

}  // namespace

const ClassBindings* SpinWheel::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("SpinWheel")
          .Op("Spin", &SpinWheel::Spin)
          .Field("segments", &SpinWheel::segments)
          .Field("minSpinTime", &SpinWheel::minSpinTime)
          .Field("maxSpinTime", &SpinWheel::maxSpinTime)
          .Field("slowingTime", &SpinWheel::slowingTime)
          .Field("topSpeed", &SpinWheel::topSpeed)
          .Field("wheel", &SpinWheel::wheel)
          .FieldGetter("spinning", [](Component& c) { return FieldValue(static_cast<SpinWheel&>(c).IsSpinning()); })
          .FieldGetter("angle", [](Component& c) { return FieldValue(static_cast<SpinWheel&>(c).Angle()); })
          .FieldGetter("segment", [](Component& c) { return FieldValue(static_cast<SpinWheel&>(c).LastSegment()); });
  return &bindings;
}

int SpinWheel::SegmentAt(double degrees, int segments) {
  if (segments <= 0 || !std::isfinite(degrees)) return 0;
  // With 8 segments, 90 degrees gives 1 + floor(2.0) = 3. The min below keeps a result rounded up
  // to the full circle inside the last segment.
  const int segment = 1 + static_cast<int>(std::floor(WrapDegrees(degrees) / 360.0 * segments));
  return std::min(segment, segments);
}

bool SpinWheel::StartSpin() {
  const std::string who = "SpinWheel on '" + gameObject()->name() + "'";
  if (spinning_) {
    Log::Warning(who + ": already spinning; the second spin is refused");
    return false;
  }
  if (!ValidSettings()) {
    Log::Error(who + ": needs segments > 0, 0 < minSpinTime <= maxSpinTime, slowingTime >= 0 and topSpeed > 0");
    return false;
  }
  if (wheel.RawGeneration() != 0 && !wheel) Log::Error(who + ": the wheel object is gone; spinning without it");

  Random& random = engine().random();
  // The duration is drawn before the stopping angle; swapping the two draws would change the spins
  // a given seed produces.
  duration_ = random.Range(minSpinTime, maxSpinTime);
  const double stopAngle = random.Range(0.0f, 360.0f);
  // Slowing cannot outlast the spin, so cruiseEquivalent is at least half the duration and the
  // division below is never by zero.
  slowing_ = std::min(static_cast<double>(slowingTime), duration_);
  // Cruising for (duration - slowing) and slowing evenly covers the distance
  // of cruising for (duration - slowing / 2).
  const double cruiseEquivalent = duration_ - slowing_ / 2.0;
  startAngle_ = ReadAngle();
  const double atTopSpeed = topSpeed * cruiseEquivalent;
  // Cuts the top-speed distance back to the nearest one that ends on stopAngle. From 0 with 2.5 s
  // at 1200, that is 3000 degrees; for a stop at 90, WrapDegrees(2910) is 30, so the wheel travels
  // 2970, which is eight turns and 90, at speed 1188.
  travel_ = atTopSpeed - WrapDegrees(startAngle_ + atTopSpeed - stopAngle);
  // A short spin can come out at or below zero; a full turn more keeps the direction forward and
  // the same stopping angle.
  if (travel_ <= 0.0) travel_ += 360.0;
  speed_ = travel_ / cruiseEquivalent;
  elapsed_ = 0.0;
  spinning_ = true;
  startFrame_ = engine().clock().FrameCount();
  return true;
}

Routine SpinWheel::Run() { return RunSpin(Ref<SpinWheel>(this)); }

void SpinWheel::Update() {
  // A spin started during a frame first turns in the next one.
  if (!spinning_ || engine().clock().FrameCount() == startFrame_) return;
  elapsed_ += engine().clock().DeltaTime();
  if (elapsed_ < duration_) {
    WriteAngle(startAngle_ + Travelled(elapsed_));
    return;
  }
  // Uses the planned distance, since the last frame usually runs past the duration.
  WriteAngle(startAngle_ + travel_);
  // Cleared before the listeners run, so one of them may start the next spin.
  spinning_ = false;
  lastSegment_ = SegmentAt(angle_, segments);
  onStopped.Invoke(lastSegment_);
}

// Also releases a routine waiting in Run; the last segment keeps its earlier value.
void SpinWheel::OnDisable() { spinning_ = false; }

bool SpinWheel::ValidSettings() const {
  // An infinite time or speed could pass the comparisons alone, so finiteness is tested as well.
  return segments > 0 && std::isfinite(minSpinTime) && std::isfinite(maxSpinTime) && minSpinTime > 0.0f &&
         maxSpinTime >= minSpinTime && std::isfinite(slowingTime) && slowingTime >= 0.0f && std::isfinite(topSpeed) &&
         topSpeed > 0.0f;
}

GameObject* SpinWheel::Turned() const { return wheel.RawGeneration() == 0 ? gameObject() : wheel.Get(); }

double SpinWheel::ReadAngle() const {
  const GameObject* turned = Turned();
  // Reads the object's own rotation, so a turn made elsewhere between spins is taken into account.
  return turned ? WrapDegrees(turned->transform().LocalEulerAngles().z) : angle_;
}

void SpinWheel::WriteAngle(double degrees) {
  angle_ = WrapDegrees(degrees);
  GameObject* turned = Turned();
  if (!turned) return;
  Vector3 euler = turned->transform().LocalEulerAngles();
  euler.z = static_cast<float>(angle_);
  turned->transform().SetLocalEulerAngles(euler);
}

double SpinWheel::Travelled(double t) const {
  const double cruise = duration_ - slowing_;
  if (t <= cruise || slowing_ <= 0.0) return speed_ * t;
  const double u = std::min(t - cruise, slowing_);
  // Speed falls evenly to zero over slowing_. At u = slowing_ the bracket is slowing_ / 2, which
  // makes the total speed_ * cruiseEquivalent, exactly travel_.
  return speed_ * cruise + speed_ * (u - u * u / (2.0 * slowing_));
}

}  // namespace stunt
