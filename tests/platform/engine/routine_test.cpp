/*
 * Steps coroutine routines owned by a component through hand-driven frames, and checks when each
 * kind of wait resumes, in what order, and what ends a routine early. The routines report through
 * journals, counters and flags that live in the test body, so those must outlast the frames that
 * are run. A routine runs to its first wait inside StartRoutine, and the expected counts include
 * that first stretch as well as the later frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

struct Host : Component {};

struct RoutineFixture : ::testing::Test {
  Engine engine;
  // Relies on declaration order: engine has to be constructed before this initializer uses it.
  Host* host = engine.CreateObject("host")->AddComponent<Host>();
};

Routine Steps(std::vector<std::string>* j) {
  j->push_back("begin");
  co_await NextFrame();
  j->push_back("frame");
  co_await WaitForSeconds(1.0);
  j->push_back("game 1s");
  co_await WaitForSecondsRealtime(1.0);
  j->push_back("real 1s");
}

TEST_F(RoutineFixture, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
  std::vector<std::string> j;
  host->StartRoutine(Steps(&j));
  EXPECT_EQ(j, (std::vector<std::string>{"begin"}));
  engine.Frame(0.5);
  EXPECT_EQ(j.back(), "frame");
  // The one-second wait began when the routine resumed at 0.5 s, so it ends at 1.5 s and the frame
  // at 1.0 s adds nothing. The real-time wait set at 1.5 s likewise passes over 2.0 s and ends at
  // 2.5 s.
  engine.Frame(0.5);
  EXPECT_EQ(j.back(), "frame");
  engine.Frame(0.5);
  EXPECT_EQ(j.back(), "game 1s");
  engine.Frame(0.5);
  EXPECT_EQ(j.back(), "game 1s");
  engine.Frame(0.5);
  EXPECT_EQ(j.back(), "real 1s");
  engine.Frame(0.5);
  EXPECT_EQ(engine.routines().ActiveCount(), 0u);
}

TEST_F(RoutineFixture, GameTimeWaitStandsStillAtClockSpeedZeroRealTimeDoesNot) {
  bool game = false;
  bool real = false;
  // The pointer comes in as a parameter, not a capture: parameters are copied into the coroutine
  // frame, while the lambda object is a temporary that is gone before a later frame resumes the
  // body.
  host->StartRoutine([](bool* done) -> Routine {
    co_await WaitForSeconds(1.0);
    *done = true;
  }(&game));
  host->StartRoutine([](bool* done) -> Routine {
    co_await WaitForSecondsRealtime(1.0);
    *done = true;
  }(&real));
  engine.clock().SetTimeScale(0.0f);
  engine.RunFor(2.0);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  // No game time passed during the two seconds at scale 0, so the game-time wait still has its
  // whole second to go; hence 1.1 s more.
  engine.clock().SetTimeScale(1.0f);
  engine.RunFor(1.1);
  EXPECT_TRUE(game);
}

// Routines of every kind of wait, written to one journal as "frame name": a
// routine waiting on a time is resumed on the first frame its time is reached,
// in start order among the routines that wait for a frame or a condition, and
// one that changes the kind of its wait keeps its place in that order.
TEST_F(RoutineFixture, EveryKindOfWaitResumesOnItsFrameInStartOrder) {
  std::vector<std::string> j;
  // Each routine takes its own copy of this as a parameter; the copies still refer to the one
  // journal, so j must outlive them.
  const auto note = [this, &j](const char* name) {
    j.push_back(std::to_string(engine.clock().FrameCount()) + " " + name);
  };
  bool aRan = false;
  Host* other = engine.CreateObject("other")->AddComponent<Host>();
  host->StartRoutine([](auto say, bool* ran) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await WaitForSeconds(0.5);
      *ran = true;
      say("A");
    }
  }(note, &aRan));
  host->StartRoutine([](auto say) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame();
      say("B");
    }
    // Set in frame 3 (0.75 s), so it is due in frame 4 (1.0 s). The switch from frame waits to a
    // timed one keeps this routine between A and D there.
    co_await WaitForSeconds(0.25);
    say("B late");
    co_await NextFrame();
    say("B next");
  }(note));
  host->StartRoutine([](auto say, bool* ran) -> Routine {
    // A started earlier and so runs earlier in frame 2; its flag is already set when this
    // condition is checked, and C resumes in that same frame.
    co_await WaitUntil([ran] { return *ran; });
    say("C");
  }(note, &aRan));
  host->StartRoutine([](auto say, Host* h, GameObject* victim) -> Routine {
    co_await WaitForSecondsRealtime(0.5);
    say("D");
    // Started in the middle of a pass: waits for the next frame.
    h->StartRoutine([](auto sayLater) -> Routine {
      co_await NextFrame();
      sayLater("E");
    }(say));
    // Due at 1.0 s, in frame 4 together with the second wait of F. D started first, so it
    // deactivates the other object before F is reached, and "F again" is never written.
    co_await WaitForSecondsRealtime(0.5);
    say("D again");
    victim->SetActive(false);  // its owner's routine, due this frame too, is stopped
  }(note, host, other->gameObject()));
  other->StartRoutine([](auto say) -> Routine {
    co_await WaitForSeconds(0.5);
    say("F");
    co_await WaitForSeconds(0.5);
    say("F again");
  }(note));
  // A quarter second is exact in binary floating point, so the waits of A fall due exactly on
  // frames 2, 4 and 6. The seventh frame would expose a routine that was still alive.
  engine.RunFrames(7, 0.25);
  EXPECT_EQ(j, (std::vector<std::string>{"1 B", "2 A", "2 B", "2 C", "2 D", "2 F", "3 B", "3 E", "4 A", "4 B late",
                                         "4 D again", "5 B next", "6 A"}));
  EXPECT_EQ(engine.routines().ActiveCount(), 0u);
}

TEST_F(RoutineFixture, ConditionIsCheckedOncePerFrame) {
  int checks = 0;
  bool open = false;
  bool passed = false;
  host->StartRoutine([](int* c, bool* o, bool* p) -> Routine {
    co_await WaitUntil([c, o] {
      ++*c;
      return *o;
    });
    *p = true;
  }(&checks, &open, &passed));
  engine.RunFrames(3);
  // Three frames give three checks, so starting the routine does not evaluate the condition
  // itself.
  EXPECT_EQ(checks, 3);
  open = true;
  engine.Frame();
  EXPECT_TRUE(passed);
  EXPECT_EQ(checks, 4);
}

Routine Child(std::vector<std::string>* j) {
  j->push_back("child start");
  co_await NextFrame();
  j->push_back("child end");
}

Routine Parent(std::vector<std::string>* j) {
  j->push_back("parent start");
  // The child starts within the caller's own run, without waiting for a frame. When it ends, the
  // parent goes on in that same frame, which is why one Frame() below yields "child end", "parent
  // after child" and the next "child start".
  co_await Child(j);
  j->push_back("parent after child");
  co_await Child(j);
  j->push_back("parent end");
}

TEST_F(RoutineFixture, NestedRoutineRunsToItsEndBeforeTheCallerContinues) {
  std::vector<std::string> j;
  host->StartRoutine(Parent(&j));
  EXPECT_EQ(j, (std::vector<std::string>{"parent start", "child start"}));
  engine.Frame();
  EXPECT_EQ(
      j, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child", "child start"}));
  engine.Frame();
  EXPECT_EQ(j.back(), "parent end");
}

Routine Counter(int* n) {
  for (;;) {
    ++*n;
    co_await NextFrame();
  }
}

TEST_F(RoutineFixture, StopsWhenTheObjectBecomesInactiveButNotWhenTheComponentIsDisabled) {
  int n = 0;
  host->StartRoutine(Counter(&n));
  host->SetEnabled(false);
  engine.RunFrames(2);
  // One count from the start plus one for each of the two frames with the component disabled.
  EXPECT_EQ(n, 3);
  host->gameObject()->SetActive(false);
  // Activating the object again does not bring the stopped routine back: n stays at 3.
  host->gameObject()->SetActive(true);
  engine.RunFrames(2);
  EXPECT_EQ(n, 3);
}

TEST_F(RoutineFixture, StopsWithItsComponentAndByHandle) {
  int a = 0;
  int b = 0;
  const RoutineHandle ha = host->StartRoutine(Counter(&a));
  Host* other = engine.CreateObject("other")->AddComponent<Host>();
  other->StartRoutine(Counter(&b));
  host->StopRoutine(ha);
  engine.Destroy(other->gameObject());
  engine.RunFrames(3);
  // Only the stretch inside StartRoutine counted; the handle stopped it before a frame ran.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);  // it still ran in the frame it was destroyed
  EXPECT_EQ(engine.routines().ActiveCount(), 0u);
}

TEST_F(RoutineFixture, RefusesToStartOnAnInactiveObject) {
  LogCapture log;
  int n = 0;
  host->gameObject()->SetActive(false);
  EXPECT_FALSE(host->StartRoutine(Counter(&n)));
  // The body is not entered at all, not even up to its first wait.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(RoutineFixture, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
  int after = 0;
  host->StartRoutine([](Host* h, int* a) -> Routine {
    co_await NextFrame();
    // A coroutine that is not suspended must not be destroyed, so the stop has to leave the
    // running body alone. It goes no further than the second wait, which is never resumed.
    h->gameObject()->SetActive(false);
    co_await NextFrame();
    ++*a;
  }(host, &after));
  engine.RunFrames(3);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(engine.routines().ActiveCount(), 0u);
}

}  // namespace
}  // namespace stunt
