#pragma once

#include <cstdint>

namespace stunt {

// Frame time. The game step is the real step times the clock speed read at the
// start of the frame: speed 0 stops game time, 0.1 slows it tenfold.
class Clock {
 public:
  static constexpr double kFixedStep = 0.02;
  // The longest step a frame takes, as engines cap a frame after a stall or
  // a return from the background.
  static constexpr double kMaxStepAfterAway = 1.0 / 3.0;

  double DeltaTime() const { return inFixedStep_ ? kFixedStep : gameStep_; }
  double UnscaledDeltaTime() const { return realStep_; }
  // While a due timer runs, the game time it reads is its own due time, so a
  // timer it sets counts from the moment it was due, not from the frame.
  double GameTime() const { return inTimer_ ? timerTime_ : gameTime_; }
  double RealTime() const { return realTime_; }
  double FixedDeltaTime() const { return kFixedStep; }
  uint64_t FrameCount() const { return frameCount_; }

  // The speed set now; the step uses the value read at the start of each frame.
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  float FrameTimeScale() const { return frameTimeScale_; }

  // Driven by the engine.
  void BeginFrame(double realStep);
  // Real time passing while the app is in the background: no frame, no game
  // time. The first frame after the return takes the time away as its step,
  // capped at kMaxStepAfterAway.
  void PassAway(double realStep);
  // Number of fixed steps this frame's game time holds (consumes them).
  // Inline: the engine asks every frame.
  int TakeFixedSteps() {
    // A small tolerance keeps 1/60 s frames from drifting a step late.
    constexpr double kEpsilon = 1e-9;
    int steps = 0;
    while (fixedAccumulator_ + kEpsilon >= kFixedStep) {
      fixedAccumulator_ -= kFixedStep;
      ++steps;
    }
    return steps;
  }
  void SetInFixedStep(bool inFixed) { inFixedStep_ = inFixed; }
  // Set by the timer list around each due timer it runs.
  void SetTimerTime(double due) {
    timerTime_ = due;
    inTimer_ = true;
  }
  void ClearTimerTime() { inTimer_ = false; }
  // The frame's game time, also inside a timer.
  double FrameGameTime() const { return gameTime_; }

 private:
  double gameStep_ = 0.0;
  double realStep_ = 0.0;
  double gameTime_ = 0.0;
  double realTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  double away_ = 0.0;
  uint64_t frameCount_ = 0;
  float timeScale_ = 1.0f;
  float frameTimeScale_ = 1.0f;
  bool inFixedStep_ = false;
  double timerTime_ = 0.0;
  bool inTimer_ = false;
};

}  // namespace stunt
