/*
 * Checks the basic services the engine builds on: process-wide resets, seeded random numbers,
 * actions, event lists, logging and transforms. Many checks are exact on purpose, comparing whole
 * sequences, counted log lines or float bits, while the geometry that passes through rounding goes
 * through ExpectNear. Logging is reached through static calls, so a test that switches the console
 * off switches it on again before it ends.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <stdexcept>

#include "platform/engine/action.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/reset_registry.h"
#include "platform/engine/transform.h"

namespace stunt {
namespace {

int g_processFlag = 0;
// The initializer is what registers the reset, during static initialisation; the constant itself
// only gives the test something to assert on.
const bool kFlagReset = ResetRegistry::Add([] { g_processFlag = 0; });

TEST(ResetRegistryTest, EveryNewEngineStartsFromAFreshProcessState) {
  ASSERT_TRUE(kFlagReset);
  {
    Engine engine;
    // Changed after the first engine was built, so the 0 expected below can only come from a reset
    // that ran later.
    g_processFlag = 5;
  }
  Engine engine;
  EXPECT_EQ(g_processFlag, 0);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(42);
  Random b(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int x = a.Range(7, 71);
    EXPECT_EQ(x, b.Range(7, 71));
    EXPECT_GE(x, 7);
    EXPECT_LT(x, 71);
    seen.insert(x);
    const float f = a.Range(2.0f, 4.0f);
    // The result is dropped, but the draw is needed: without it b would fall one step behind a and
    // the integer comparison would fail on the next round.
    b.Range(2.0f, 4.0f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LT(f, 4.0f);
  }
  // The upper bound is exclusive, so 7 to 70 makes 64 values. With 2000 draws, a missing one is
  // practically ruled out.
  EXPECT_EQ(seen.size(), 64u);  // every value of the range turns up
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(3.0f, 1.0f), 3.0f);
}

TEST(ActionTest, CompositionRunsBothInOrderAndSkipsAbsentOnes) {
  std::string trace;
  Action a = [&] { trace += "a"; };
  Action b = [&] { trace += "b"; };
  // The four calls add "ab", "b", "a" and nothing, which makes "abba". The last one shows that
  // combining two absent actions still yields something RunAction accepts.
  RunAction(Combine(a, b));
  RunAction(Combine(nullptr, b));
  RunAction(Combine(a, nullptr));
  RunAction(Combine(nullptr, nullptr));
  EXPECT_EQ(trace, "abba");
}

TEST(EventListTest, ListenersMayRemoveThemselvesAndAFailingOneDoesNotStopTheRest) {
  LogCapture log;
  EventList event;
  int calls = 0;
  // Declared ahead of the listener, which captures it by reference and reads the id only when
  // invoked, after the assignment.
  EventList::ListenerId self = 0;
  self = event.AddListener([&] {
    ++calls;
    event.RemoveListener(self);
  });
  event.AddListener([] { throw std::runtime_error("listener broke"); });
  event.AddListener([&] { ++calls; });
  event.Invoke();
  event.Invoke();
  // The first Invoke reaches both counting listeners and the second only the last one, as the
  // first has removed itself: 2 + 1. The throwing listener stays registered and logs once per
  // Invoke.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(log.Count("Event listener failed: listener broke"), 2);
}

TEST(LogTest, SwitchGatesEveryLineAndLevelsAreKept) {
  LogCapture log;
  Log::Info("one");
  Log::SetConsoleEnabled(false);
  Log::Error("hidden");
  Log::SetConsoleEnabled(true);
  Log::Warning("two");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[1].level, LogLevel::Warning);
  EXPECT_FALSE(log.Contains("hidden"));
}

// The host's record of a run sees what the switched-off console does not.
TEST(LogTest, AnObserverSeesLinesTheSwitchHides) {
  struct Observer : LogSink {
    std::vector<std::string> texts;
    void Write(const LogLine& line) override { texts.push_back(line.text); }
  } observer;
  LogCapture console;
  Log::AddObserver(&observer);
  Log::SetConsoleEnabled(false);
  Log::Error("hidden");
  Log::SetConsoleEnabled(true);
  Log::Info("shown");
  // The log was given only the address of a local object, so it has to be removed before the test
  // returns.
  Log::RemoveObserver(&observer);
  Log::Info("after");
  EXPECT_EQ(observer.texts, (std::vector<std::string>{"hidden", "shown"}));
  EXPECT_FALSE(console.Contains("hidden"));
}

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldPoseComposesParentsAndEulerRoundTrips) {
  Engine engine;
  GameObject* parent = engine.CreateObject("parent");
  GameObject* child = engine.CreateObject("child", parent);
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetLocalPosition({1, 0, 0});
  // The parent's scale turns local x = 1 into 2, its 90 degree turn about z moves that onto y, and
  // its position adds x = 10.
  ExpectNear(child->transform().Position(), {10, 2, 0});
  child->transform().SetPosition({10, 4, 0});
  // The inverse path: (10, 4) less the parent's (10, 0) is (0, 4), turned back it is (4, 0), and
  // halved by the scale (2, 0).
  ExpectNear(child->transform().LocalPosition(), {2, 0, 0});
  ExpectNear(child->transform().Right(), {0, 1, 0});

  // Angles come back as positive values below 360: 350 has to return as 350 and not as -10.
  for (const Vector3& e : {Vector3{0, 0, 30}, Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 5, 180}}) {
    ExpectNear(Quaternion::Euler(e).EulerAngles(), e);
  }
  // The z angle alone is the same to the bit, at the pole (x = 90) and off it.
  for (const Vector3& e : {Vector3{0, 0, 30}, Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 5, 180},
                           Vector3{90, 10, 40}, Vector3{0, 90, 359.99f}, Vector3{0, 0, -0.0f}, Vector3{270, 0, 5}}) {
    const Quaternion q = Quaternion::Euler(e);
    // A quaternion and its negation stand for the same rotation, so the shortcut has to agree with
    // the full conversion for both signs.
    for (const Quaternion& r : {q, Quaternion{-q.x, -q.y, -q.z, -q.w}}) {
      // Comparing bits also tells -0.0f from 0.0f, which a float comparison treats as equal.
      EXPECT_EQ(std::bit_cast<uint32_t>(r.EulerZ()), std::bit_cast<uint32_t>(r.EulerAngles().z)) << e.z;
    }
  }
}

// The physics layer writes a body's pose with the combined setter and keeps the
// pose it gives back as what a later read returns: both must hold to the bit.
TEST(TransformTest, SetPositionAndRotationMatchesTheTwoWritesBitForBit) {
  Engine engine;
  GameObject* root = engine.CreateObject("root");
  GameObject* mid = engine.CreateObject("mid", root);
  GameObject* a = engine.CreateObject("a", mid);
  GameObject* b = engine.CreateObject("b", mid);
  GameObject* loose = engine.CreateObject("loose");
  root->transform().SetLocalPosition({3.3f, -1.7f, 2.0f});
  root->transform().SetLocalEulerAngles({0, 90, 12.5f});
  mid->transform().SetLocalPosition({0.25f, 4.0f, -0.5f});
  mid->transform().SetLocalEulerAngles({0, 0, -37.0f});
  mid->transform().SetLocalScale({1.5f, 0.75f, 2.0f});
  const Vector3 position{7.123f, -2.5f, 0.3f};
  const Quaternion rotation = Quaternion::Euler({0, 90, 211.7f});
  // Covers a child under a rotated, unevenly scaled chain and an object with no parent. Each is
  // compared with a twin in the same place in the hierarchy that gets the two separate writes: a
  // with b, loose with loose2.
  for (Transform* one : {&a->transform(), &loose->transform()}) {
    Transform& other = one == &loose->transform() ? engine.CreateObject("loose2")->transform() : b->transform();
    other.SetPosition(position);
    other.SetRotation(rotation);
    Vector3 positionAfter;
    Quaternion rotationAfter;
    const uint64_t version = one->Version();
    one->SetPositionAndRotation(position, rotation, positionAfter, rotationAfter);
    // The combined call moves the version on by two, not one.
    EXPECT_EQ(one->Version(), version + 2);
    EXPECT_EQ(one->LocalPosition(), other.LocalPosition());
    EXPECT_EQ(one->LocalRotation(), other.LocalRotation());
    // The values handed back must equal what a fresh read computes from the stored local pose, not
    // merely the arguments that were passed in.
    EXPECT_EQ(positionAfter, one->Position());
    EXPECT_EQ(rotationAfter, one->Rotation());
  }
}

TEST(TransformTest, ReparentingKeepsWorldPoseWhenAsked) {
  Engine engine;
  GameObject* a = engine.CreateObject("a");
  GameObject* b = engine.CreateObject("b");
  a->transform().SetLocalPosition({5, 5, 0});
  b->transform().SetLocalPosition({1, 1, 0});
  // With true the world position stays at (1, 1), so the local one becomes (1, 1) - (5, 5) = (-4,
  // -4).
  b->SetParent(a, true);
  ExpectNear(b->transform().Position(), {1, 1, 0});
  ExpectNear(b->transform().LocalPosition(), {-4, -4, 0});
  // Opened only now, so that the error count covers the refused cycle alone.
  LogCapture log;
  a->SetParent(b);  // a cycle is refused
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

}  // namespace
}  // namespace stunt
