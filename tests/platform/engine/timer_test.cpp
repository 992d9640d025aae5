#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

struct GiftBox : Component {
  int shown = 0;
  void show_gift_box() { ++shown; }
  const ClassBindings* GetBindings() const override {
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
  EXPECT_EQ(ticks, 3);
  box->CancelInvoke("tick");
  EXPECT_FALSE(box->IsInvoking("tick"));
  EXPECT_TRUE(box->IsInvoking("other"));
  engine.RunFor(2.0);
  EXPECT_EQ(ticks, 3);
  box->CancelInvoke();
  EXPECT_FALSE(box->IsInvoking());
}

TEST_F(TimerFixture, ZeroDelayWaitsForTheNextFrame) {
  int n = 0;
  box->Invoke("now", 0.0, [&] { ++n; });
  EXPECT_EQ(n, 0);
  engine.Frame();
  EXPECT_EQ(n, 1);
}

TEST_F(TimerFixture, StoppedWhenTheObjectBecomesInactiveOrIsDestroyed) {
  box->Invoke("show_gift_box", 0.5);
  box->gameObject()->SetActive(false);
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
  box->Invoke("bad", 0.1, [] { throw std::runtime_error("bad timer"); });
  box->Invoke("good", 0.1, [&] { ++n; });
  engine.RunFor(0.2);
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace stunt
