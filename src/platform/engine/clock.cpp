#include "platform/engine/clock.h"

namespace stunt {

void Clock::BeginFrame(double realStep) {
  if (realStep < 0.0) realStep = 0.0;
  ++frameCount_;
  frameTimeScale_ = timeScale_;
  // Real time already went on while away; only the step is longer.
  realTime_ += realStep;
  if (away_ > 0.0) {
    realStep = realStep + away_ < kMaxStepAfterAway ? realStep + away_ : kMaxStepAfterAway;
    away_ = 0.0;
  }
  realStep_ = realStep;
  gameStep_ = realStep * static_cast<double>(frameTimeScale_);
  gameTime_ += gameStep_;
  fixedAccumulator_ += gameStep_;
}

void Clock::PassAway(double realStep) {
  if (realStep <= 0.0) return;
  realTime_ += realStep;
  away_ += realStep;
}

}  // namespace stunt
