/*
 * Checks timers set on a component with Invoke and InvokeRepeating: when they run in game time, in
 * what order, and what cancels them. A timer either names an operation, looked up in the
 * component's class bindings, or carries its own callback. The early tests run the engine to just
 * before and just after a due time; the later ones make several runs fall due inside one long
 * frame, where each run sees the clock at its own due time.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

struct GiftBox : Component {
  int shown = 0;
  void show_gift_box() { ++shown; }
  const ClassBindings* GetBindings() const override {
    // Built on the first call and shared by all instances; being static, it stays valid behind the
    // returned pointer. Invoke("show_gift_box", ...) depends on this entry to find the method.
    static const ClassBindings b = ClassBindings("GiftBox").Op("show_gift_box", &GiftBox::show_gift_box);
    return &b;
  }
};

struct TimerFixture : ::testing::Test {
  Engine engine;
  GiftBox* box = engine.CreateObject("box")->AddComponent<GiftBox>();
};

TEST_F(TimerFixture, InvokeByOperationNameRunsOnceAfterItsDelayInGameTime) {
  box->Invoke("show_gift_box", 1.0);
  EXPECT_TRUE(box->IsInvoking("show_gift_box"));
  engine.RunFor(0.9);
  EXPECT_EQ(box->shown, 0);
  engine.RunFor(0.2);
  EXPECT_EQ(box->shown, 1);
  EXPECT_FALSE(box->IsInvoking("show_gift_box"));
  engine.RunFor(2.0);
  EXPECT_EQ(box->shown, 1);
}

TEST_F(TimerFixture, RunsTenTimesSlowerAtClockSpeedPointOne) {
  box->Invoke("show_gift_box", 1.0);
  engine.clock().SetTimeScale(0.1f);
  // 9.8 s at scale 0.1 is 0.98 s of game time, just short of the delay; 0.4 s more brings it to
  // 1.02 s.
  engine.RunFor(9.8);
  EXPECT_EQ(box->shown, 0);
  engine.RunFor(0.4);
  EXPECT_EQ(box->shown, 1);
}

TEST_F(TimerFixture, RepeatingCancelByNameAndIsInvoking) {
  int ticks = 0;
  box->InvokeRepeating("tick", 0.5, 1.0, [&] { ++ticks; });
  box->Invoke("other", 10.0, [] {});
  engine.RunFor(2.6);
  // Due at 0.5, 1.5 and 2.5 s, so three runs fit into 2.6 s.
  EXPECT_EQ(ticks, 3);
  box->CancelInvoke("tick");
  EXPECT_FALSE(box->IsInvoking("tick"));
  EXPECT_TRUE(box->IsInvoking("other"));
  engine.RunFor(2.0);
  EXPECT_EQ(ticks, 3);
  // Without a name it cancels all timers of the component, here the remaining "other".
  box->CancelInvoke();
  EXPECT_FALSE(box->IsInvoking());
}

TEST_F(TimerFixture, ZeroDelayWaitsForTheNextFrame) {
  int n = 0;
  box->Invoke("now", 0.0, [&] { ++n; });
  // A zero delay does not run the callback inside Invoke itself.
  EXPECT_EQ(n, 0);
  engine.Frame();
  EXPECT_EQ(n, 1);
}

TEST_F(TimerFixture, StoppedWhenTheObjectBecomesInactiveOrIsDestroyed) {
  box->Invoke("show_gift_box", 0.5);
  box->gameObject()->SetActive(false);
  // Deactivating drops the timer for good, and activating the object again does not restore it.
  box->gameObject()->SetActive(true);
  engine.RunFor(1.0);
  EXPECT_EQ(box->shown, 0);
  int n = 0;
  box->Invoke("x", 0.5, [&] { ++n; });
  engine.Destroy(box->gameObject());
  engine.RunFor(1.0);
  EXPECT_EQ(n, 0);
}

TEST_F(TimerFixture, UnknownOperationNameLogsAnErrorAndSchedulesNothing) {
  LogCapture log;
  box->Invoke("no_such_op", 0.1);
  EXPECT_FALSE(box->IsInvoking("no_such_op"));
  EXPECT_TRUE(log.ContainsSubstring("no operation 'no_such_op'"));
}

TEST_F(TimerFixture, FailingTimerDoesNotStopTheOthers) {
  int n = 0;
  // Set first and due at the same moment as "good", so it throws before the other one has had its
  // turn.
  box->Invoke("bad", 0.1, [] { throw std::runtime_error("bad timer"); });
  box->Invoke("good", 0.1, [&] { ++n; });
  engine.RunFor(0.2);
  EXPECT_EQ(n, 1);
}

TEST_F(TimerFixture, APeriodShorterThanAFrameKeepsItsRateAtAnyFrameRate) {
  struct Case {
    double frame;
    double period;
  };
  // Covers periods shorter than, equal to and far below the frame length. With 0.25 s frames and a
  // 0.02 s period, one frame has to make up about a dozen runs.
  for (const Case c : {Case{1.0 / 60.0, 0.01}, Case{1.0 / 30.0, 0.01}, Case{0.01, 0.01}, Case{0.25, 0.02}}) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.frame << " s, period " << c.period << " s");
    Engine e;
    GiftBox* owner = e.CreateObject("bar")->AddComponent<GiftBox>();
    std::vector<double> seen;
    owner->InvokeRepeating("tick", c.period, c.period, [&] { seen.push_back(e.clock().GameTime()); });
    const double set = e.clock().GameTime();
    e.RunFor(1.0, c.frame);
    const double end = e.clock().GameTime();
    // Every run that fell due by now has run, and each one read its own due time.
    ASSERT_EQ(seen.size(), static_cast<size_t>((end - set) / c.period + 1e-6));
    // The first run comes one period after the timer was set, hence i + 1.
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], set + c.period * (i + 1), 1e-6) << i;
  }
}

TEST_F(TimerFixture, RunsDueInOneFrameGoInTheOrderOfTheirDueTimesAndTimersTheySetCountFromThere) {
  std::vector<std::string> order;
  double chainedAt = -1.0;
  const double set = engine.clock().GameTime();
  // Set before "fast" though first due after it, so the expected order cannot come from the order
  // of setting, which decides ties only.
  box->InvokeRepeating("slow", 0.015, 0.015, [&] { order.push_back("slow"); });
  box->InvokeRepeating("fast", 0.01, 0.01, [&] { order.push_back("fast"); });
  box->Invoke("once", 0.02, [&] {
    order.push_back("once");
    box->Invoke("chained", 0.5, [&] { chainedAt = engine.clock().GameTime(); });
  });
  engine.Frame(0.035);
  // fast 0.01, slow 0.015, fast 0.02, once 0.02 (set after fast), fast 0.03, slow 0.03 (tie: set first).
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow", "fast", "once", "slow", "fast"}));
  box->CancelInvoke("slow");
  box->CancelInvoke("fast");
  engine.RunFor(1.0);
  // "once" is due at 0.02 s, so its chained timer is due at 0.52 s. Counted from the end of the
  // 0.035 s frame it would have been 0.535 s.
  EXPECT_NEAR(chainedAt, set + 0.52, 1e-6) << "the chained timer counts from its setter's due time";
}

TEST_F(TimerFixture, ATimerCancelledByAnEarlierRunInTheSameFrameDoesNotRun) {
  int ticks = 0;
  box->InvokeRepeating("tick", 0.01, 0.01, [&] {
    // Ten periods fit into the single frame below; the third run cancels its own timer, and the
    // remaining ones must be dropped although they are already due.
    if (++ticks == 3) box->CancelInvoke("tick");
  });
  engine.Frame(0.1);
  EXPECT_EQ(ticks, 3);
}

// Frames before the first timer falls due skip the timers: a timer set later
// that falls due sooner must still run on time, however it was set.
TEST_F(TimerFixture, ATimerSetBehindALaterOneRunsOnTime) {
  const struct {
    const char* how;
    bool fromATimer;   // set by another timer's run, else between frames
    bool cancelFirst;  // the later timer is cancelled first
    // For the timer set by another one this is the setter's 0.25 s plus its own 0.5 s.
    double delay;      // from now until the short timer is due
  } cases[] = {
      {"between frames", false, false, 0.5},
      {"by a timer's run", true, false, 0.75},
      {"after cancelling the later one", false, true, 0.5},
  };
  for (const auto& c : cases) {
    Engine e;
    GiftBox* b = e.CreateObject("box")->AddComponent<GiftBox>();
    bool ran = false;
    b->Invoke("late", 10.0, [] {});
    b->InvokeRepeating("tick", 1.0, 4.0, [] {});
    e.RunFor(2.0);  // frames with nothing due, and one with the tick; the next tick is at 5 s
    // Passed on as a callback or called directly, so both ways of setting share the same short
    // timer.
    const auto setShort = [&] { b->Invoke("short", 0.5, [&] { ran = true; }); };
    // Removes the timer due at 10 s, which leaves the tick at 5 s as the next one due.
    if (c.cancelFirst) b->CancelInvoke("late");
    if (c.fromATimer) {
      b->Invoke("setter", 0.25, setShort);
    } else {
      setShort();
    }
    // Stops 0.05 s before the due time; the 0.1 s that follows ends 0.05 s after it.
    e.RunFor(c.delay - 0.05);
    EXPECT_FALSE(ran) << c.how << ": too early";
    e.RunFor(0.1);
    EXPECT_TRUE(ran) << c.how << ": not in the frame it fell due";
  }
}

}  // namespace
}  // namespace stunt
