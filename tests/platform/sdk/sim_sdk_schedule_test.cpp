/*
 * Checks in which frame and in what order SimSdkSchedule runs delayed callbacks. Callbacks record
 * their name and the current frame number as the engine is stepped at a fixed 60 frames a second,
 * and the record is compared with frames worked out from the delays. A second test covers Reset.
 */
#include "platform/sdk/sim_sdk_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace stunt {
namespace {

constexpr double kStep = 1.0 / 60.0;

// The first frame whose real time reaches `seconds` (none of the delays below
// sits on a frame boundary).
int FrameAt(double seconds) { return std::max(1, static_cast<int>(std::ceil(seconds / kStep))); }

struct Answer {
  double delay;
  std::string name;
  double followDelay = -1.0;  // >= 0: when it runs, it schedules "<name>+" this long after
};

struct Ran {
  std::string name;
  int frame;
  bool operator==(const Ran&) const = default;
};

struct Case {
  const char* what;
  std::vector<Answer> answers;
  std::vector<Ran> expected;
};

TEST(SimSdkScheduleTest, EachAnswerRunsInTheFirstFrameItIsDueInDueOrder) {
  // In the same-frame row 0.105 and 0.110 are 6.3 and 6.6 steps, so all three answers run in frame
  // 7, with a first and then b and c as scheduled. In the last row 0.205 is 12.3 steps, so a runs
  // in frame 13 and its follow-up in frame 14, not in the pass that is already running.
  const Case cases[] = {
      {"one answer", {{0.105, "a"}}, {{"a", FrameAt(0.105)}}},
      {"a later answer scheduled first",
       {{0.51, "late"}, {0.105, "early"}},
       {{"early", FrameAt(0.105)}, {"late", FrameAt(0.51)}}},
      {"the earliest of those left after one ran",
       {{0.105, "first"}, {0.71, "third"}, {0.305, "second"}},
       {{"first", FrameAt(0.105)}, {"second", FrameAt(0.305)}, {"third", FrameAt(0.71)}}},
      {"the earliest of those left, scheduled before a later one",
       {{0.105, "first"}, {0.305, "second"}, {0.71, "third"}},
       {{"first", FrameAt(0.105)}, {"second", FrameAt(0.305)}, {"third", FrameAt(0.71)}}},
      {"due in the same frame: in due order, ties in scheduling order",
       {{0.110, "b"}, {0.105, "a"}, {0.110, "c"}},
       {{"a", FrameAt(0.105)}, {"b", FrameAt(0.11)}, {"c", FrameAt(0.11)}}},
      {"zero delay: the next frame", {{0.0, "now"}}, {{"now", 1}}},
      {"an answer scheduling one earlier than those waiting",
       {{0.105, "a", 0.05}, {0.9, "z"}},
       {{"a", FrameAt(0.105)}, {"a+", FrameAt(0.105) + FrameAt(0.05)}, {"z", FrameAt(0.9)}}},
      {"an answer scheduling one with no delay: a later frame",
       {{0.205, "a", 0.0}},
       {{"a", FrameAt(0.205)}, {"a+", FrameAt(0.205) + 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    SimSdkSchedule schedule;
    std::vector<Ran> ran;
    int frame = 0;
    for (const Answer& a : c.answers) {
      schedule.After(a.delay, [&ran, &frame, &schedule, a] {
        ran.push_back({a.name, frame});
        if (a.followDelay >= 0.0) {
          const std::string follow = a.name + "+";
          schedule.After(a.followDelay, [&ran, &frame, follow] { ran.push_back({follow, frame}); });
        }
      });
    }
    // The loop counts with the variable the callbacks captured by reference, so they record the
    // frame being run. Ninety frames are 1.5 seconds, past the longest delay of 0.9.
    for (frame = 1; frame <= 90; ++frame) engine.Frame(kStep);
    EXPECT_EQ(ran, c.expected);
    EXPECT_EQ(schedule.PendingCount(), 0u);
  }
}

TEST(SimSdkScheduleTest, ResetDropsWaitingAnswersAndLaterOnesStillRun) {
  Engine engine;
  SimSdkSchedule schedule;
  std::vector<std::string> ran;
  // Due in frame 7, so it is still waiting when Reset comes after two frames. The 30 frames that
  // follow would have run it had it been kept.
  schedule.After(0.105, [&ran] { ran.push_back("dropped"); });
  engine.RunFrames(2, kStep);
  schedule.Reset();
  schedule.After(0.105, [&ran] { ran.push_back("kept"); });
  engine.RunFrames(30, kStep);
  EXPECT_EQ(ran, std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace stunt
