/*
 * Runs the separate level and mode selection scenes on an engine whose catalogue holds the menu
 * scenes plus two empty targets that count their loads. Where a case needs progress, a mode or
 * sound switches, it writes them to PrefStore before entering the scene. It then calls the
 * screen's methods or clicks its buttons, and reads the outcome from game objects, the store or
 * the active scene name. The stored mode decides where play leads: 0 to FinalScene and 1 to
 * ImpossibleTracks.
 */
#include <gtest/gtest.h>

#include <map>

#include "menus/bubble_fast.h"
#include "menus/level_selection.h"
#include "menus/mode_selection.h"
#include "platform/audio/audio_source.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "scenes/menu_scenes.h"

namespace stunt {
namespace {

// The older selection scenes, with stand-ins for the gameplay scenes they lead to.
class SelectionScreensTest : public ::testing::Test {
 protected:
  SelectionScreensTest() {
    RegisterMenuScenes(engine.catalog());
    for (const char* name : {"FinalScene", "ImpossibleTracks"}) {
      // The callback copies name, because the loop variable is gone by the time the scene loads.
      // It holds this to reach the counters, which live as long as the fixture.
      engine.catalog().Add(name, [this, name](Engine&) { ++loads[name]; });
    }
  }
  // The load is followed by a frame, after which Modes and Levels can find the component of the
  // new scene.
  void Enter(const std::string& scene) {
    engine.LoadScene(scene);
    engine.Frame();
  }
  ModeSelection* Modes() const { return engine.FindComponent<ModeSelection>(); }
  LevelSelection* Levels() const { return engine.FindComponent<LevelSelection>(); }

  Engine engine;
  LogCapture log;
  // Counts loads by scene name; a name that was not loaded reads as 0, since operator[] creates
  // the entry.
  std::map<std::string, int> loads;
};

TEST_F(SelectionScreensTest, TheLevelScreenShowsAndPlaysTheFamilyOfTheStoredMode) {
  struct Case {
    int mode;
    const char* scene;
  };
  for (const Case& c : {Case{0, "FinalScene"}, Case{1, "ImpossibleTracks"}}) {
    SCOPED_TRACE(c.scene);
    PrefStore::SetInt(PrefKeys::Mode, c.mode);
    Enter("LevelSelection");
    LevelSelection* screen = Levels();
    ASSERT_NE(screen, nullptr);
    // In both rows exactly one list is active: the mega one for mode 0 and the impossible one for
    // mode 1.
    EXPECT_EQ(screen->scrolViewMega->activeSelf(), c.mode == 0);
    EXPECT_EQ(screen->scrolViewImpossible->activeSelf(), c.mode != 0);
    screen->levelSelected(1);
    screen->moveToGamePlay();
    // The loading panel must already be up before the frame that brings in the gameplay scene.
    EXPECT_TRUE(screen->LoadingPanel->activeSelf());
    engine.Frame();
    EXPECT_EQ(engine.ActiveSceneName(), c.scene);
    EXPECT_EQ(loads[c.scene], 1);
  }
}

TEST_F(SelectionScreensTest, TheLevelScreenOpensLevelsByEachModesProgressAndMarksTheChoice) {
  // Progress opens one level more than was completed. With 4 completed, indices 0 to 4 are open,
  // which are levels 1 to 5; with 48, only index 49 stays shut.
  PrefStore::SetInt(PrefKeys::LevelsCompleted, 4);
  PrefStore::SetInt(PrefKeys::LevelsCompleted2, 48);
  Enter("LevelSelection");
  LevelSelection* screen = Levels();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->PlayButton->activeSelf());
  for (int k = 0; k < 50; ++k) {
    const auto& mega = *screen->unlockedLevels[static_cast<size_t>(k)];
    const auto& impossible = *screen->unlockedLevels2[static_cast<size_t>(k)];
    EXPECT_EQ(mega.interactable, k <= 4) << k;
    // Child 1 has to be visible exactly where the button cannot be pressed.
    EXPECT_EQ(mega.gameObject()->Child(1)->activeSelf(), k > 4) << k;
    EXPECT_EQ(impossible.interactable, k <= 48) << k;
  }
  // Level numbers start at 1 and list indices at 0, so choosing 3 marks index 2. The mark, child
  // 2, appears and animates in both lists, whichever mode is stored.
  screen->levelSelected(3);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 3);
  EXPECT_TRUE(screen->PlayButton->activeSelf());
  for (const auto* list : {&screen->unlockedLevels, &screen->unlockedLevels2}) {
    for (int k = 0; k < 50; ++k) {
      GameObject* mark = (*list)[static_cast<size_t>(k)]->gameObject()->Child(2);
      EXPECT_EQ(mark->activeSelf(), k == 2) << k;
      EXPECT_EQ(mark->GetComponent<Animation>()->IsPlaying(), k == 2) << k;
    }
  }
  screen->levelSelected(5);
  EXPECT_FALSE(screen->unlockedLevels[2]->gameObject()->Child(2)->activeSelf());
  log.Clear();
  // Level 0 lies below the first level, so the call logs one error and leaves the stored 5 alone.
  // The log is cleared just before so that only this call is counted.
  screen->levelSelected(0);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 5);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(SelectionScreensTest, TheModeScreenEmphasisesTheChosenModeAndLeadsToTheLevelScreen) {
  PrefStore::SetInt(PrefKeys::LevelsCompleted, 3);
  PrefStore::SetInt(PrefKeys::TotalEarning, 1200);
  Enter("Mode Selection");
  ModeSelection* screen = Modes();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(log.Contains("Completed Levels of Mode 1--->>> 3"));
  EXPECT_EQ(screen->earning->text, "1200 $");
  EXPECT_FALSE(screen->PlayButton->activeSelf());
  auto* megaBubble = screen->mode1->GetComponent<BubbleFast>();
  auto* impossibleBubble = screen->mode2->GetComponent<BubbleFast>();

  screen->selectMode(1);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Mode), 1);
  EXPECT_TRUE(impossibleBubble->enabled());
  EXPECT_FALSE(megaBubble->enabled());
  EXPECT_TRUE(screen->PlayButton->activeSelf());
  // While a mode is chosen its scale moves away from 1. Choosing the other mode must put it back
  // to 1 within the call, with no frame in between, or the old choice would keep an odd size.
  engine.RunFor(0.2);
  EXPECT_NE(screen->mode2->transform().LocalScale().x, 1.0f);
  screen->selectMode(0);
  EXPECT_FLOAT_EQ(screen->mode2->transform().LocalScale().x, 1.0f);
  EXPECT_TRUE(megaBubble->enabled());

  screen->mode1->GetComponent<Button>()->Click();
  // The Play button leads to the level screen, unlike moveToGamePlay, which goes to a gameplay
  // scene directly.
  screen->PlayButton->GetComponent<Button>()->Click();
  engine.Frame();
  EXPECT_EQ(engine.ActiveSceneName(), "LevelSelection");
  // Despite its name, this call returns to the mode screen.
  Levels()->BacktoGarageScene();
  engine.Frame();
  EXPECT_EQ(engine.ActiveSceneName(), "Mode Selection");
}

TEST_F(SelectionScreensTest, TheModeScreenPlaysTheGameplaySceneOfTheChosenMode) {
  for (const int mode : {0, 1}) {
    Enter("Mode Selection");
    Modes()->selectMode(mode);
    Modes()->moveToGamePlay();
    engine.Frame();
    EXPECT_EQ(engine.ActiveSceneName(), mode == 0 ? "FinalScene" : "ImpossibleTracks");
  }
}

TEST_F(SelectionScreensTest, StoredSwitchesSilenceTheScreensAndTheirClicks) {
  // For both keys a stored 1 means off and 0 means on.
  PrefStore::SetInt(PrefKeys::Sound, 1);
  PrefStore::SetInt(PrefKeys::Music, 1);
  Enter("LevelSelection");
  LevelSelection* screen = Levels();
  EXPECT_FALSE(screen->soundAudioSource->gameObject()->activeSelf());
  EXPECT_FALSE(screen->musicAudioSource->gameObject()->activeSelf());
  screen->Locked();
  EXPECT_FALSE(screen->soundAudioSource->isPlaying());

  // The sound switch is read again at the click: the scene is not entered anew between storing 0
  // and the second Locked, yet the source now plays.
  PrefStore::SetInt(PrefKeys::Sound, 0);
  screen->Locked();
  EXPECT_TRUE(screen->soundAudioSource->isPlaying());
}

}  // namespace
}  // namespace stunt
