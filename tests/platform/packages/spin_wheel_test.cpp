/*
 * Spins a prize wheel with fixed seeds and checks how long it turns, how it slows and which
 * segment it reports. StartSpin begins a run, engine frames advance Angle(), and the stop reaches
 * the tests through onStopped, which WheelRig collects in reports. Tests that time a run read
 * Duration() after StartSpin, since the expected frame counts follow from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/packages/spin_wheel.h"

namespace stunt {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Degrees turned from `from` to `to`, counter-clockwise, 0 to below 360.
double TurnedBetween(double from, double to) { return std::fmod(to - from + 720.0, 360.0); }

// A prize panel that turns a separate wheel graphic, as the menu builds it.
struct WheelRig {
  explicit WheelRig(uint64_t seed) : engine(Engine::Options{.seed = seed}) {
    GameObject* panel = engine.CreateObject("wheel panel");
    spinner = engine.CreateObject("spinner", panel);
    wheel = panel->AddComponent<SpinWheel>();
    wheel->wheel = spinner;
    // The listener keeps this, so a rig has to stay where it was constructed.
    wheel->onStopped.AddListener([this](int segment) { reports.push_back(segment); });
    engine.Frame(kStep);
  }
  // Gives up after 1000 frames, about 16.7 s at kStep, so a wheel that never reports fails the
  // checks instead of hanging the test. Returns 0 if a report is already waiting.
  int FramesUntilReport(double step = kStep) {
    int frames = 0;
    while (reports.empty() && frames < 1000) {
      engine.Frame(step);
      ++frames;
    }
    return frames;
  }
  double SpinnerAngle() const { return spinner->transform().LocalEulerAngles().z; }

  Engine engine;
  GameObject* spinner = nullptr;
  SpinWheel* wheel = nullptr;
  std::vector<int> reports;
};

TEST(SpinWheel, OverManySeedsSpinsTwoToFourSecondsAndReportsTheSegmentItStoppedOn) {
  double shortest = 10.0;
  double longest = 0.0;
  std::array<int, 9> stops{};
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    WheelRig rig(seed);
    ASSERT_TRUE(rig.wheel->StartSpin());
    const double duration = rig.wheel->Duration();
    EXPECT_GE(duration, 2.0);
    EXPECT_LT(duration, 4.0);
    shortest = std::min(shortest, duration);
    longest = std::max(longest, duration);

    const int frames = rig.FramesUntilReport();
    // The stop can only show at a frame's end, hence the tolerance of one step.
    EXPECT_NEAR(frames * kStep, duration, kStep);
    EXPECT_FALSE(rig.wheel->IsSpinning());
    ASSERT_EQ(rig.reports.size(), 1u);
    const int segment = rig.reports.front();
    EXPECT_EQ(segment, SpinWheel::SegmentAt(rig.wheel->Angle(), 8));
    EXPECT_EQ(segment, rig.wheel->LastSegment());
    // Angles are compared round the circle: a graphic at 359.9996 against 0 gives 359.9996 one way
    // and 0.0004 the other, and the smaller counts.
    const double shown = TurnedBetween(rig.wheel->Angle(), rig.SpinnerAngle());
    EXPECT_LT(std::min(shown, 360.0 - shown), 1e-3) << "the graphic shows the angle reported";
    ASSERT_GE(segment, 1);
    ASSERT_LE(segment, 8);
    ++stops[static_cast<size_t>(segment)];
  }
  EXPECT_LT(shortest, 2.3);
  EXPECT_GT(longest, 3.7);
  for (int segment = 1; segment <= 8; ++segment) {
    // 100 spins over 8 segments average 12.5 each; the limits are wide but would catch a segment
    // that is hit never or far too often.
    EXPECT_GE(stops[static_cast<size_t>(segment)], 3) << "segment " << segment;
    EXPECT_LE(stops[static_cast<size_t>(segment)], 30) << "segment " << segment;
  }
}

TEST(SpinWheel, TurnsAtOneSpeedThenSlowsToAStopOverTheLastSecond) {
  constexpr double step = 0.01;
  WheelRig rig(7);
  ASSERT_TRUE(rig.wheel->StartSpin());
  const double slowFrom = rig.wheel->Duration() - 1.0;
  std::vector<double> turned;
  double previous = rig.wheel->Angle();
  while (rig.wheel->IsSpinning()) {
    rig.engine.Frame(step);
    turned.push_back(TurnedBetween(previous, rig.wheel->Angle()));
    previous = rig.wheel->Angle();
  }
  const double cruise = turned.front();
  EXPECT_LE(cruise, rig.wheel->topSpeed * step + 1e-9);
  EXPECT_GT(cruise, 0.8 * rig.wheel->topSpeed * step);

  int slowingFrames = 0;
  for (size_t i = 1; i < turned.size(); ++i) {
    // Entry i covers i * step to (i + 1) * step. With slowFrom at 1.234, frame 123 runs from 1.23
    // to 1.24 and mixes both speeds, so neither branch checks it.
    const double frameStart = static_cast<double>(i) * step;
    const double frameEnd = frameStart + step;
    if (frameEnd <= slowFrom - 1e-9) {
      EXPECT_NEAR(turned[i], cruise, 1e-6) << "frame " << i;
    } else if (frameStart >= slowFrom) {
      EXPECT_LT(turned[i], turned[i - 1]) << "frame " << i;
      ++slowingFrames;
    }
  }
  EXPECT_NEAR(slowingFrames, 100, 2);
  EXPECT_LT(turned.back(), 0.05 * cruise);
}

TEST(SpinWheel, SegmentIsOnePlusTheWholeEighthsOfTheAngle) {
  struct Case {
    double degrees;
    int segment;
  };
  const std::vector<Case> cases = {
      {0.0, 1},   {44.9, 1},  {45.0, 2},  {89.99, 2}, {90.0, 3}, {180.0, 5},
      {315.0, 8}, {359.9, 8}, {360.0, 1}, {405.0, 2}, {-0.1, 8}, {-45.0, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpinWheel::SegmentAt(c.degrees, 8), c.segment) << c.degrees << " degrees";
  }
  // A quarter is 90 degrees, so 100 holds one whole quarter and falls in segment 2. A count of
  // zero segments gives 0.
  EXPECT_EQ(SpinWheel::SegmentAt(100.0, 4), 2);
  EXPECT_EQ(SpinWheel::SegmentAt(100.0, 0), 0);
}

TEST(SpinWheel, RefusesASecondSpinWhileSpinningAndStartsTheNextWhereItStopped) {
  WheelRig rig(3);
  LogCapture log;
  ASSERT_TRUE(rig.wheel->StartSpin());
  const double duration = rig.wheel->Duration();
  // Half a second is well inside the shortest spin of 2 s, so the second start must be refused.
  rig.engine.RunFrames(30, kStep);
  EXPECT_FALSE(rig.wheel->StartSpin());
  EXPECT_EQ(rig.wheel->Duration(), duration);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
  rig.engine.RunFor(5.0, kStep);
  EXPECT_EQ(rig.reports.size(), 1u);

  const double stoppedAt = rig.wheel->Angle();
  ASSERT_TRUE(rig.wheel->StartSpin());
  rig.engine.Frame(kStep);
  const double moved = TurnedBetween(stoppedAt, rig.wheel->Angle());
  EXPECT_GT(moved, 0.0);
  // One frame's travel is the limit, which a jump to some other start angle would normally break.
  EXPECT_LE(moved, rig.wheel->topSpeed * kStep + 1e-6);
  rig.engine.RunFor(5.0, kStep);
  EXPECT_EQ(rig.reports.size(), 2u);

  rig.wheel->segments = 0;
  EXPECT_FALSE(rig.wheel->StartSpin());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

class WheelCaller : public Component {
 public:
  Routine SpinAndNote(Ref<SpinWheel> wheel) {
    co_await wheel->Run();
    finished = true;
  }
  bool finished = false;
};

TEST(SpinWheel, RunWaitsForTheStopAndAWheelGoneInactiveAbandonsItsSpin) {
  WheelRig rig(11);
  auto* caller = rig.engine.CreateObject("wheel manager")->AddComponent<WheelCaller>();
  caller->StartRoutine(caller->SpinAndNote(rig.wheel));
  // No frame has run yet: the routine gets as far as its first wait inside StartRoutine.
  EXPECT_TRUE(rig.wheel->IsSpinning());
  while (rig.reports.empty()) {
    EXPECT_FALSE(caller->finished);
    rig.engine.Frame(kStep);
  }
  EXPECT_TRUE(caller->finished) << "the caller goes on in the frame the wheel stops";

  ASSERT_TRUE(rig.wheel->StartSpin());
  rig.engine.RunFrames(30, kStep);
  rig.wheel->gameObject()->SetActive(false);
  EXPECT_FALSE(rig.wheel->IsSpinning());
  rig.wheel->gameObject()->SetActive(true);
  rig.engine.RunFor(5.0, kStep);
  // Still the one report from the first run; showing the wheel again does not resume the abandoned
  // spin.
  EXPECT_EQ(rig.reports.size(), 1u);
}

}  // namespace
}  // namespace stunt
