/*
 * Checks how scenes replace one another, using two small scenes whose builders each create one
 * root object named after the scene. Load requests are carried out by the frames that follow, so
 * the tests step the engine before they look for the new scene. Background loads are followed
 * through the handle that LoadSceneAsync returns.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

struct SceneFixture : ::testing::Test {
  SceneFixture() {
    for (const char* name : {"Loading Splash", "Main Menu New"}) {
      // The lambda keeps just the pointer, which stays valid until the scene is built because the
      // names are string literals.
      engine.catalog().Add(name, [name](Engine& e) { e.CreateObject(std::string(name) + " root"); });
    }
  }
  Engine engine;
};

TEST_F(SceneFixture, SynchronousLoadReplacesTheSceneAtTheStartOfTheNextFrame) {
  engine.LoadScene("Loading Splash");
  engine.Frame();
  engine.LoadScene("Main Menu New");
  EXPECT_EQ(engine.ActiveSceneName(), "Loading Splash");
  EXPECT_NE(engine.FindByName("Loading Splash root"), nullptr);
  engine.Frame();
  EXPECT_EQ(engine.ActiveSceneName(), "Main Menu New");
  EXPECT_EQ(engine.FindByName("Loading Splash root"), nullptr);
  // The one object left is the new scene's root.
  EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(SceneFixture, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsReleased) {
  engine.LoadScene("Loading Splash");
  engine.Frame();
  auto load = engine.LoadSceneAsync("Main Menu New");
  load->SetAllowSceneActivation(false);
  engine.RunFrames(20);
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(engine.ActiveSceneName(), "Loading Splash");
  // Releasing the hold lets the next frame finish the load and switch scenes.
  load->SetAllowSceneActivation(true);
  engine.Frame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(engine.ActiveSceneName(), "Main Menu New");
}

TEST_F(SceneFixture, BackgroundLoadProgressRisesOverFrames) {
  auto load = engine.LoadSceneAsync("Main Menu New");
  // Set after the load was requested and still in force for it: progress grows on three frames,
  // and one more is run before the load is expected to be done.
  engine.SetAsyncLoadFrames(3);
  float last = load->Progress();
  for (int i = 0; i < 3; ++i) {
    engine.Frame();
    EXPECT_GT(load->Progress(), last);
    last = load->Progress();
  }
  engine.Frame();
  EXPECT_TRUE(load->IsDone());
}

TEST_F(SceneFixture, UnknownSceneIsAnErrorAndChangesNothing) {
  LogCapture log;
  engine.LoadScene("Loading Splash");
  engine.Frame();
  engine.LoadScene("Nowhere");
  auto load = engine.LoadSceneAsync("Nowhere either");
  engine.RunFrames(10);
  EXPECT_EQ(engine.ActiveSceneName(), "Loading Splash");
  // An unknown name still returns a handle that can be queried; it just never completes.
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  EXPECT_TRUE(log.ContainsSubstring("'Nowhere'"));
}

TEST_F(SceneFixture, ObjectsCreatedByASceneBelongToItUnlessKept) {
  engine.LoadScene("Loading Splash");
  engine.Frame();
  GameObject* root = engine.FindByName("Loading Splash root");
  EXPECT_EQ(root->SceneId(), engine.ActiveSceneId());
  GameObject* child = engine.CreateObject("child", root);
  EXPECT_EQ(child->SceneId(), root->SceneId());
}

}  // namespace
}  // namespace stunt
