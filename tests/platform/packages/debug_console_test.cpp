/*
 * Checks a console that collects log lines and shows the newest in a text element. Lines are
 * logged first and the text is compared after engine.Frame(), since the text catches up on the
 * next frame. The other tests cover the single shared instance, lines logged from a second thread,
 * and the end of listening once the console is destroyed.
 */
#include "platform/packages/debug_console.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/text.h"

namespace stunt {
namespace {

class DebugConsoleTest : public ::testing::Test {
 protected:
  DebugConsole* Make() {
    GameObject* root = engine.Instantiate(DebugConsole::Template(), "DebugConsole");
    return root->GetComponent<DebugConsole>();
  }

  Engine engine;
};

TEST_F(DebugConsoleTest, OpensShownAndShowsTheNewestLinesWhileLoggingIsOn) {
  DebugConsole* console = Make();
  // Two lines fit, so "first" is pushed out by "third"; "while off" never arrives because logging
  // was switched off.
  console->maxLines = 2;
  ASSERT_TRUE(console->window);
  EXPECT_TRUE(console->IsVisible());
  EXPECT_TRUE(console->window->activeSelf());

  Log::Info("first");
  Log::Warning("second");
  Log::SetConsoleEnabled(false);
  Log::Error("while off");
  Log::SetConsoleEnabled(true);
  Log::Error("third");
  engine.Frame();
  EXPECT_EQ(console->linesText->text, "[warning] second\n[error] third");

  console->Hide();
  // Logged while the window is hidden, yet still collected: it shows up after Toggle().
  Log::Info("hidden");
  EXPECT_FALSE(console->window->activeSelf());
  console->Toggle();
  engine.Frame();
  EXPECT_TRUE(console->IsVisible());
  EXPECT_EQ(console->linesText->text, "[error] third\n[info] hidden");

  console->Clear();
  engine.Frame();
  EXPECT_EQ(console->LineCount(), 0);
  EXPECT_EQ(console->linesText->text, "");
}

TEST_F(DebugConsoleTest, OneConsoleForTheRunAcrossSceneLoads) {
  engine.catalog().Add("Next", [](Engine&) {});
  DebugConsole* first = Make();
  DebugConsole* second = Make();
  // One frame settles the duplicate: the first console remains the shared instance and the second
  // is gone.
  engine.Frame();
  EXPECT_EQ(DebugConsole::instance.Get(), first);
  EXPECT_EQ(engine.FindComponents<DebugConsole>(true).size(), 1u);
  (void)second;

  engine.LoadScene("Next");
  engine.Frame();
  // Stops the test if the console did not survive the load, since the lines below use the same
  // pointer.
  ASSERT_EQ(DebugConsole::instance.Get(), first);
  Log::Info("after the load");
  EXPECT_EQ(first->Lines().back().text, "after the load");
}

TEST_F(DebugConsoleTest, LinesFromAnotherThreadReachTheTextOnTheNextFrame) {
  DebugConsole* console = Make();
  std::thread worker([] { Log::Info("from the analytics thread"); });
  // Joining first means the line has been logged before the frame runs, so the result does not
  // depend on thread timing.
  worker.join();
  engine.Frame();
  EXPECT_EQ(console->linesText->text, "[info] from the analytics thread");
}

TEST(DebugConsoleLifetimeTest, ADestroyedConsoleStopsListening) {
  Engine engine;
  GameObject* root = engine.Instantiate(DebugConsole::Template(), "DebugConsole");
  engine.Destroy(root);
  // The destruction is complete after this frame, so the log call below comes when the console no
  // longer exists.
  engine.Frame();
  EXPECT_FALSE(DebugConsole::instance);
  Log::Info("nobody listens");  // would reach a dead sink
}

}  // namespace
}  // namespace stunt
