#include "platform/engine/clock.h"

namespace stunt {

void Clock::BeginFrame(double realStep) {
  if (realStep < 0.0) realStep = 0.0;
  ++frameCount_;
  frameTimeScale_ = timeScale_;
  realStep_ = realStep;
  gameStep_ = realStep * static_cast<double>(frameTimeScale_);
  realTime_ += realStep_;
  gameTime_ += gameStep_;
  fixedAccumulator_ += gameStep_;
}

int Clock::TakeFixedSteps() {
  // A small tolerance keeps 1/60 s frames from drifting a step late.
  constexpr double kEpsilon = 1e-9;
  int steps = 0;
  while (fixedAccumulator_ + kEpsilon >= kFixedStep) {
    fixedAccumulator_ -= kFixedStep;
    ++steps;
  }
  return steps;
}

}  // namespace stunt
