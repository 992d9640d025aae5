#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/packages/int_event_list.h"

namespace stunt {

// A prize wheel: turns an object about its z axis and reports the segment it
// stopped on. A spin lasts a random time between minSpinTime and maxSpinTime
// (the engine's seeded generator), runs at a constant speed and slows evenly to
// a stop over the last slowingTime seconds. The stopping angle is drawn
// uniformly, so every segment is equally likely; the cruising speed is the
// highest one up to topSpeed that lands on it. Segments count from angle 0
// counter-clockwise: segment 1 + floor(angle / 360 x segments).
//
// Game time; the wheel keeps its angle between spins and the next spin starts
// from there. A wheel that goes inactive or is disabled mid-spin abandons the
// spin where it stands and reports nothing.
class SpinWheel : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Update() override;
  void OnDisable() override;

  // Starts a spin; false (with a warning) while one is under way, or (with an
  // error) when the settings cannot make one.
  bool StartSpin();
  void Spin() { StartSpin(); }
  // Starts a spin and waits until it stops: for a caller's own waiting routine.
  Routine Run();

  bool IsSpinning() const { return spinning_; }
  // Of the current or last spin, in seconds.
  double Duration() const { return duration_; }
  // The wheel's angle in degrees, 0 to below 360.
  double Angle() const { return angle_; }
  // 0 until the first spin stops.
  int LastSegment() const { return lastSegment_; }

  // 1 to `segments` for any angle (wrapped into 0..360 first); 0 when there are no segments.
  static int SegmentAt(double degrees, int segments);

  int segments = 8;
  float minSpinTime = 2.0f;
  float maxSpinTime = 4.0f;
  float slowingTime = 1.0f;
  // Degrees per second (20 degrees a frame at 60 frames a second).
  float topSpeed = 1200.0f;
  // The object turned; the wheel's own object when left unset.
  Ref<GameObject> wheel;
  // Hears the segment when a spin stops.
  IntEventList onStopped;

 private:
  bool ValidSettings() const;
  GameObject* Turned() const;
  double ReadAngle() const;
  void WriteAngle(double degrees);
  // Degrees covered `t` seconds into the spin.
  double Travelled(double t) const;

  bool spinning_ = false;
  double duration_ = 0.0;
  double slowing_ = 0.0;
  double speed_ = 0.0;
  double elapsed_ = 0.0;
  double startAngle_ = 0.0;
  double travel_ = 0.0;
  double angle_ = 0.0;
  int lastSegment_ = 0;
  uint64_t startFrame_ = 0;
};

}  // namespace stunt
