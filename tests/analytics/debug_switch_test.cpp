/*
 * Checks how DebugManager switches console logging and the debug console on, either through its
 * start behaviour or through a DebugHandler held down for HoldDuration. Build creates the manager
 * on a canvas and the handler two levels below it; the tests then send pointer calls and let
 * engine time pass. The installed device and the log's console flag outlive a single test, so both
 * are put back afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "analytics/debug_handler.h"
#include "analytics/debug_manager.h"
#include "platform/device/host_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/packages/debug_console.h"

namespace stunt {
namespace {

using Behaviour = DebugManager::Behaviour;

// A manager on a canvas with the hidden touch target below it, built as a
// scene builds it: fields set first, creation when the build closes.
class DebugSwitchTest : public ::testing::Test {
 protected:
  DebugSwitchTest() { Device::Install(&device); }
  // The body runs before the members are destroyed, so the device is uninstalled while it still
  // exists. A Release start leaves the console flag off, which would carry over into the next
  // test.
  ~DebugSwitchTest() override {
    Device::Install(nullptr);
    Log::SetConsoleEnabled(true);
  }

  void Build(Behaviour behaviour, bool withConsole = true) {
    Engine::BuildScope build(engine);
    GameObject* canvas = engine.CreateObject("Canvas");
    manager = canvas->AddComponent<DebugManager>();
    manager->_behaviour = behaviour;
    manager->HoldDuration = 2.0f;
    if (withConsole) manager->_debugConsole = DebugConsole::Template();
    // Header lies in between, so the handler has to search beyond its direct parent to find the
    // manager.
    GameObject* logo = engine.CreateObject("Logo", engine.CreateObject("Header", canvas));
    handler = logo->AddComponent<DebugHandler>();
  }

  int Consoles() const { return static_cast<int>(engine.FindComponents<DebugConsole>(true).size()); }

  HostDevice device;
  Engine engine;
  DebugManager* manager = nullptr;
  DebugHandler* handler = nullptr;
};

TEST(DebugManagerStartTest, StartBehaviourDecidesLoggingAndTheConsole) {
  struct Case {
    Behaviour behaviour;
    bool developmentBuild;
    bool debugging;
  };
  // Development debugs on either build and Release on neither, while Normal follows the build
  // flag.
  const Case cases[] = {
      {Behaviour::Development, false, true}, {Behaviour::Development, true, true}, {Behaviour::Release, true, false},
      {Behaviour::Release, false, false},    {Behaviour::Normal, true, true},      {Behaviour::Normal, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.behaviour)) + (c.developmentBuild ? " dev" : " release"));
    Engine engine;
    HostDevice device;
    Device::Install(&device);
    device.SetDevelopmentBuild(c.developmentBuild);
    DebugManager* manager = nullptr;
    {
      Engine::BuildScope build(engine);
      manager = engine.CreateObject("Canvas")->AddComponent<DebugManager>();
      manager->_behaviour = c.behaviour;
      manager->_debugConsole = DebugConsole::Template();
    }
    EXPECT_EQ(manager->IsDebugging, c.debugging);
    EXPECT_EQ(Log::ConsoleEnabled(), c.debugging);
    EXPECT_EQ(engine.FindComponents<DebugConsole>(true).size(), c.debugging ? 1u : 0u);
    // The device is local to this pass of the loop, so it must be uninstalled before it goes out
    // of scope.
    Device::Install(nullptr);
  }
  Log::SetConsoleEnabled(true);
}

TEST_F(DebugSwitchTest, HoldingTheTargetInRealTimeBeginsDebuggingOnceAndLettingGoEarlyStartsOver) {
  Build(Behaviour::Release);
  EXPECT_FALSE(Log::ConsoleEnabled());
  EXPECT_EQ(handler->_debugManager.Get(), manager);

  handler->OnPointerDown();
  engine.RunFor(1.9);
  handler->OnPointerUp();
  handler->OnPointerDown();
  // The two presses add up to 3.8 seconds, yet neither reaches 2.0 by itself, so the release must
  // have reset the count.
  engine.RunFor(1.9);
  EXPECT_FALSE(manager->IsDebugging);

  // Brings the second press to 2.1 seconds, just past HoldDuration.
  engine.RunFor(0.2);
  EXPECT_TRUE(manager->IsDebugging);
  EXPECT_TRUE(Log::ConsoleEnabled());
  EXPECT_EQ(Consoles(), 1);

  handler->OnPointerUp();
  // Neither another full hold nor a direct BeginDebugging call may create a second console.
  handler->OnPointerDown();
  engine.RunFor(3.0);
  manager->BeginDebugging();
  engine.Frame();
  EXPECT_EQ(Consoles(), 1);
}

TEST_F(DebugSwitchTest, TheHoldCountsWhileTheGameClockIsStopped) {
  Build(Behaviour::Normal);
  // With game time frozen at 0.0, only real time can complete the hold.
  engine.clock().SetTimeScale(0.0f);
  handler->OnPointerDown();
  engine.RunFor(2.05);
  EXPECT_TRUE(manager->IsDebugging);
  EXPECT_EQ(engine.clock().GameTime(), 0.0);
}

TEST_F(DebugSwitchTest, WithoutAConsoleTemplateTheHoldStillSwitchesLoggingOn) {
  Build(Behaviour::Release, false);
  handler->OnPointerDown();
  engine.RunFor(2.1);
  EXPECT_TRUE(manager->IsDebugging);
  EXPECT_TRUE(Log::ConsoleEnabled());
  EXPECT_EQ(Consoles(), 0);
}

TEST_F(DebugSwitchTest, AHandlerWithNoManagerAboveItSaysSoAndIgnoresHolds) {
  // The capture starts before the handler is created, so a complaint made during creation is
  // caught too.
  LogCapture log;
  auto* lonely = engine.CreateObject("Logo")->AddComponent<DebugHandler>();
  lonely->OnPointerDown();
  engine.RunFor(5.0);
  EXPECT_TRUE(log.ContainsSubstring("DebugHandler on 'Logo': no DebugManager"));
  EXPECT_EQ(Consoles(), 0);
}

}  // namespace
}  // namespace stunt
