/*
 * Exercises the level panel of the real menu scene: which levels show as locked, next or
 * completed, how the arrows page through the sets, and how a choice or an earned trial leads to
 * the vehicle screen. Progress is stored in PrefStore first, then Open starts the menu from it,
 * and presses or direct calls drive it from there. The level buttons are built later than the
 * scene, so a test either builds them itself or walks the play flow to their panel before it looks
 * at them.
 */
#include <gtest/gtest.h>

#include "menus/level_buttons.h"
#include "menus/main_menu.h"
#include "menus/menu_scene_fixture.h"
#include "platform/device/pref_store.h"
#include "platform/ui/animation.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

using testing::MenuSceneTest;
using testing::TestAdsController;

// Positions in the level lists count from 0 and level numbers from 1, so progress 3 makes position
// 3, which is level 4, the next one to play. Of a level button's children, 0 is the lock cover, 2
// the animated completed mark, 3 the highlight and 4 the still completed mark.
class LevelPanelTest : public MenuSceneTest {
 protected:
  GameObject* Level(const std::vector<Ref<Button>>& list, int k) const {
    return list[static_cast<size_t>(k)]->gameObject();
  }
  // Reads the child's own switch, so the answer does not depend on whether the set or panel around
  // it is showing. Shown in the fixture does depend on that.
  bool ChildShown(const std::vector<Ref<Button>>& list, int k, int child) const {
    return Level(list, k)->Child(child)->activeSelf();
  }
  // Straight to the level panel of `mode`, as the play flow gets there.
  void ToLevelPanel(int mode) {
    // The order is fixed: Press fails on a button that is not clickable, and each panel is reached
    // from the one before.
    Press("Canvas/MainPanel/PlayButton");
    Press(mode == 0 ? "Canvas/ModePanel/MegaRampMode" : "Canvas/ModePanel/ImpossibleMode");
    Press("Canvas/ModePanel/ModePlayButton");
    Press("Canvas/DayNightPanel/NightButton");
    Press("Canvas/DayNightPanel/DayNightPlayButton");
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(Shown(menu->levels));
  }
};

// One progress value, the set the menu should open on and the arrows it should show there. The
// values fit eight levels to a set: 3 / 8 = 0, 8 / 8 = 1 and 48 / 8 = 6, the last set, where the
// right arrow goes away.
struct LockCase {
  int progress;
  int set;
  bool left;
  bool right;
};

TEST_F(LevelPanelTest, LockDisplayAndSetArrowsFollowTheProgressOfEachMode) {
  for (const LockCase& c : {LockCase{0, 0, false, true}, LockCase{3, 0, false, true}, LockCase{8, 1, true, true},
                            LockCase{48, 6, true, false}}) {
    SCOPED_TRACE("progress " + std::to_string(c.progress));
    // Both modes get the same progress, so one set of expectations serves both lists.
    PrefStore::SetInt(PrefKeys::LevelsCompleted, c.progress);
    PrefStore::SetInt(PrefKeys::LevelsCompleted2, c.progress);
    Open();
    // Built after the menu set them up, they show what it set up.
    menu->BuildLevelButtons(0);
    menu->BuildLevelButtons(1);
    // Lets one body of checks serve both modes. The set number is copied, so the struct must be
    // filled after Open has set it.
    struct Mode {
      const std::vector<Ref<Button>>* list;
      const std::vector<Ref<GameObject>>* sets;
      int setNo;
      Ref<GameObject> left;
      Ref<GameObject> right;
    };
    for (const Mode& m :
         {Mode{&menu->Mega_levels, &menu->Mega_levels_set, menu->set_no, menu->Mega_left_errow, menu->Mega_right_errow},
          Mode{&menu->Impossible_levels, &menu->Impossible_levels_set, menu->Imp_set_no, menu->Imp_left_errow,
               menu->Imp_right_errow}}) {
      const auto& list = *m.list;
      const int next = c.progress;
      EXPECT_TRUE(list[static_cast<size_t>(next)]->interactable);
      EXPECT_FALSE(ChildShown(list, next, 0));
      EXPECT_TRUE(ChildShown(list, next, 1));
      EXPECT_TRUE(ChildShown(list, next, 3));
      EXPECT_FALSE(ChildShown(list, next, 2));
      // Positions below the progress are completed, 0 to 7 for progress 8. They stay playable and
      // carry both completed marks but no highlight.
      for (int k = 0; k < next; ++k) {
        EXPECT_TRUE(list[static_cast<size_t>(k)]->interactable);
        EXPECT_FALSE(ChildShown(list, k, 0));
        EXPECT_FALSE(ChildShown(list, k, 1));
        EXPECT_FALSE(ChildShown(list, k, 3));
        EXPECT_TRUE(ChildShown(list, k, 2));
        EXPECT_TRUE(ChildShown(list, k, 4));
      }
      // Everything past the next level is locked, positions 49 to 55 for progress 48. The first
      // child of the lock cover has to be on as well.
      for (int k = next + 1; k < static_cast<int>(list.size()); ++k) {
        EXPECT_FALSE(list[static_cast<size_t>(k)]->interactable) << k;
        EXPECT_TRUE(ChildShown(list, k, 0));
        EXPECT_TRUE(Level(list, k)->Child(0)->Child(0)->activeSelf());
      }
      EXPECT_EQ(m.setNo, c.set);
      EXPECT_EQ(m.left->activeSelf(), c.left);
      EXPECT_EQ(m.right->activeSelf(), c.right);
      for (int s = 0; s < static_cast<int>(m.sets->size()); ++s)
        EXPECT_EQ((*m.sets)[static_cast<size_t>(s)]->activeSelf(), s == c.set);
    }
  }
}

TEST_F(LevelPanelTest, SetArrowsStopAtTheFirstAndLastSet) {
  Open();
  ToLevelPanel(0);
  EXPECT_FALSE(Shown(menu->Mega_left_errow));
  // Six presses lead from set 0 to set 6. Press insists on a clickable arrow, so each one also
  // shows that the arrow still worked before the last set.
  for (int i = 0; i < 6; ++i) Press("Canvas/LevelsPanel/LevelsMega/MegaRightArrow");
  EXPECT_EQ(menu->set_no, 6);
  EXPECT_FALSE(Shown(menu->Mega_right_errow));
  EXPECT_TRUE(Shown(menu->Mega_levels_set[6]));
  menu->right_mega();  // past the end, as a script could
  EXPECT_EQ(menu->set_no, 6);
  // Six calls lead back from 6 to 0, and the seventh must change nothing.
  for (int i = 0; i < 7; ++i) menu->left_mega();
  EXPECT_EQ(menu->set_no, 0);
  EXPECT_FALSE(Shown(menu->Mega_left_errow));
  EXPECT_TRUE(Shown(menu->Mega_levels_set[0]));
}

TEST_F(LevelPanelTest, LevelButtonsBuiltOnFirstShowLookAsIfBuiltWithTheScene) {
  // Nine completed levels open the menu on set 1, since 9 / 8 = 1, so a single move gives set 2.
  PrefStore::SetInt(PrefKeys::LevelsCompleted, 9);
  Open();
  EXPECT_TRUE(menu->Mega_levels.empty()) << "no level button is built with the scene";
  EXPECT_TRUE(menu->Impossible_levels.empty());
  // The set moves before its buttons exist, as a script's call can move it.
  menu->right_mega();
  EXPECT_EQ(menu->set_no, 2);
  ToLevelPanel(0);
  ASSERT_EQ(menu->Mega_levels.size(), static_cast<size_t>(LevelButtons::kLevelsPerList));
  EXPECT_TRUE(menu->Impossible_levels.empty()) << "the other mode's buttons wait for their own panel";
  for (int s = 0; s < static_cast<int>(menu->Mega_levels_set.size()); ++s)
    EXPECT_EQ(Shown(menu->Mega_levels_set[static_cast<size_t>(s)]), s == 2) << s;
  EXPECT_TRUE(Shown(menu->Mega_left_errow));
  // Back to set 1 with positions 8 to 15, which holds both the completed position 8 and the next
  // level at position 9.
  Press("Canvas/LevelsPanel/LevelsMega/MegaLeftArrow");
  EXPECT_TRUE(menu->Mega_levels[9]->IsClickable()) << "the next level is open";
  EXPECT_FALSE(menu->Mega_levels[10]->interactable);
  EXPECT_TRUE(ChildShown(menu->Mega_levels, 8, 4)) << "a completed level shows its mark";
  Press("Canvas/LevelsPanel/LevelsMega/MegaSet1/MegaLevel10");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 10);
}

TEST_F(LevelPanelTest, ProgressPastTheListIsReportedWhenTheMenuOpens) {
  // With 56 levels completed the next would be position 56, one past the last position 55, hence
  // the 57 in the message. Only the first mode's progress is set, so the other list must not be
  // reported.
  PrefStore::SetInt(PrefKeys::LevelsCompleted, LevelButtons::kLevelsPerList);
  Open();
  EXPECT_TRUE(log.ContainsSubstring("MainMenu: Mega_levels has 56 level buttons, progress 56 needs 57"));
  EXPECT_FALSE(log.ContainsSubstring("Impossible_levels has"));
  EXPECT_TRUE(menu->Mega_levels.back()->interactable);
}

TEST_F(LevelPanelTest, ALockedChoiceClearsTheMegaHighlightsButKeepsTheImpossibleOne) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    // Three completed levels leave level 4 as the next one and level 5, position 4, as the first
    // locked one.
    PrefStore::SetInt(PrefKeys::LevelsCompleted, 3);
    PrefStore::SetInt(PrefKeys::LevelsCompleted2, 3);
    Open();
    ToLevelPanel(mode);
    const auto& list = mode == 0 ? menu->Mega_levels : menu->Impossible_levels;
    const Ref<GameObject>& popup = mode == 0 ? menu->level_isLocked_popup : menu->level_isLocked_popup_impossible;
    const std::string prefix =
        mode == 0 ? "Canvas/LevelsPanel/LevelsMega/MegaSet0/Mega" : "Canvas/LevelsPanel/LevelsImpossible/ImpSet0/Imp";

    Press(prefix + "Level2");
    EXPECT_TRUE(ChildShown(list, 1, 3));
    EXPECT_FALSE(ChildShown(list, 3, 3));
    EXPECT_TRUE(Shown(menu->PlayButton));
    EXPECT_EQ(menu->_HighlighterLevelSelection.Get(), Level(list, 1)->Child(3));
    Press(prefix + "Level4");
    EXPECT_TRUE(ChildShown(list, 3, 3));
    EXPECT_FALSE(ChildShown(list, 1, 3));
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 4);

    // A locked level is chosen through its lock cover.
    EXPECT_FALSE(list[4]->IsClickable());
    Press(prefix + "Level5/Lock");
    EXPECT_TRUE(Shown(popup));
    // The number of a locked level is stored even though it cannot be played yet.
    EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 5);
    // Here the modes differ: in mode 0 the highlight of level 4 goes out, in mode 1 it stays on.
    EXPECT_EQ(ChildShown(list, 3, 3), mode == 1);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(ChildShown(list, k, 3));
    Press(mode == 0 ? "Canvas/LevelsPanel/LevelLockedPopup/CloseButton"
                    : "Canvas/LevelsPanel/LevelLockedPopupImpossible/CloseButton");
    EXPECT_FALSE(Shown(popup));
    // The play button the open choice showed is gone: the locked level cannot start without its trial.
    EXPECT_FALSE(Shown(menu->PlayButton));
  }
}

TEST_F(LevelPanelTest, ALevelNumberBelowOneIsRefused) {
  Open();
  // Drops what opening the scene logged, so the count below covers the refused call alone.
  log.Clear();
  menu->levelSelected(0);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 0);
  EXPECT_FALSE(Shown(menu->PlayButton));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(LevelPanelTest, AnEarnedLevelTrialOpensTheVehicleScreenThreeSecondsLater) {
  PrefStore::SetInt(PrefKeys::LevelsCompleted, 3);
  Open();
  ToLevelPanel(0);
  menu->right_mega();
  // Level 12 is position 11 and lies in set 1, while progress 3 opens the menu on set 0. The set
  // has to move before this lock can be pressed.
  Press("Canvas/LevelsPanel/LevelsMega/MegaSet1/MegaLevel12/Lock");
  ASSERT_TRUE(Shown(menu->level_isLocked_popup));

  ads->rewardMode = TestAdsController::RewardMode::Refuse;
  Press("Canvas/LevelsPanel/LevelLockedPopup/TryLevelButton");
  EXPECT_FALSE(MainMenu::unlock_level) << "a refused video owes nothing";
  // The level asked for is noted even when the video is refused; DummyLevel goes up only with the
  // reward.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevelNumber), 12);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 0);
  // Runs past the three seconds to show that the refusal left no delayed opening behind.
  engine.RunFor(4.0);
  EXPECT_TRUE(Shown(menu->levels));
  EXPECT_FALSE(Shown(menu->level_try_popup));

  ads->rewardMode = TestAdsController::RewardMode::Grant;
  Press("Canvas/LevelsPanel/LevelLockedPopup/TryLevelButton");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 1);
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::SelectedLevelNumber), 12);
  // A trial does not count as progress.
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::LevelsCompleted), 3);
  EXPECT_TRUE(Shown(menu->level_try_popup));
  // 2.9 and then 0.2 seconds more bracket the three-second delay from both sides.
  engine.RunFor(2.9);
  EXPECT_FALSE(Shown(menu->store));
  engine.RunFor(0.2);
  EXPECT_TRUE(Shown(menu->store));
  EXPECT_TRUE(Shown(menu->store_assets));
  EXPECT_TRUE(Shown(menu->store_camera));
  EXPECT_FALSE(Shown(menu->levels));
  EXPECT_FALSE(Shown(menu->level_try_popup));

  // Back from the vehicle screen the trial is over.
  Press("Canvas/VehicleScreen/BackButton");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::DummyLevel), 0);
  EXPECT_TRUE(Shown(menu->levels));
}

TEST_F(LevelPanelTest, ThePlayFlowWalksThePanelsAndBacksOutOneStepAtATime) {
  // Mode 1 is stored beforehand so that the 0 read below can only come from the press.
  PrefStore::SetInt(PrefKeys::Mode, 1);
  Open();
  Press("Canvas/MainPanel/PlayButton");
  EXPECT_FALSE(Shown(menu->playbtnmodes));
  Press("Canvas/ModePanel/MegaRampMode");
  EXPECT_EQ(PrefStore::GetInt(PrefKeys::Mode), 0);
  EXPECT_TRUE(Shown(menu->mode1->gameObject()->Child(0)));
  Press("Canvas/ModePanel/ModePlayButton");
  EXPECT_TRUE(Shown(menu->DayNight_Panel));
  EXPECT_TRUE(Shown(menu->Loading_ForADs));
  Press("Canvas/DayNightPanel/DayButton");
  EXPECT_EQ(MainMenu::DayNight_, 0);
  EXPECT_TRUE(Shown(menu->DayNightPanel_Highlighter));
  Press("Canvas/DayNightPanel/DayNightPlayButton");
  EXPECT_TRUE(Shown(menu->Levels_Mega));
  EXPECT_FALSE(Shown(menu->Levels_impossible));
  Press("Canvas/LevelsPanel/LevelsMega/MegaSet0/MegaLevel1");
  Press("Canvas/LevelsPanel/LevelPlayButton");
  EXPECT_TRUE(Shown(menu->store));
  EXPECT_FALSE(Shown(menu->levels));

  Press("Canvas/VehicleScreen/BackButton");
  EXPECT_TRUE(Shown(menu->levels));
  // Chosen again to have the play button showing, which the back step then has to hide.
  Press("Canvas/LevelsPanel/LevelsMega/MegaSet0/MegaLevel1");
  ASSERT_TRUE(Shown(menu->PlayButton));
  Press("Canvas/LevelsPanel/LevelsBackButton");
  EXPECT_TRUE(Shown(menu->DayNight_Panel));
  EXPECT_FALSE(Shown(menu->PlayButton)) << "leaving the level panel takes its play button away";
  Press("Canvas/DayNightPanel/DayNightBackButton");
  EXPECT_TRUE(Shown(menu->modePannel));
  Press("Canvas/ModePanel/ModeBackButton");
  EXPECT_TRUE(Shown(menu->menu));
  EXPECT_FALSE(Shown(menu->playbtnmodes));
  EXPECT_FALSE(Shown(menu->mode1->gameObject()->Child(0)));
}

TEST_F(LevelPanelTest, HidingTheLevelAnimationsStopsEveryCompletedMark) {
  PrefStore::SetInt(PrefKeys::LevelsCompleted, 5);
  Open();
  menu->BuildLevelButtons(0);
  // Progress 5 completes positions 0 to 4, so position 2 has its animated mark on.
  auto* mark = menu->Mega_levels[2]->gameObject()->Child(2)->GetComponent<Animation>();
  mark->Play();
  // Despite its name this call hides the animated marks, and it must stop them too.
  menu->show_animation_levels();
  EXPECT_FALSE(mark->IsPlaying());
  EXPECT_FALSE(mark->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(menu->PlayButton));
}

TEST_F(LevelPanelTest, GoingOnToTheLevelPanelStopsTheCompletedMarksOfTheChosenMode) {
  PrefStore::SetInt(PrefKeys::LevelsCompleted, 5);
  Open();
  // Built ahead of the play flow, so that a mark can already be playing when the panel opens.
  menu->BuildLevelButtons(0);
  auto* mark = menu->Mega_levels[2]->gameObject()->Child(2)->GetComponent<Animation>();
  mark->Play();
  ToLevelPanel(0);
  EXPECT_FALSE(mark->IsPlaying());
  EXPECT_FALSE(mark->gameObject()->activeSelf());
  EXPECT_TRUE(ChildShown(menu->Mega_levels, 2, 4)) << "the still completed mark stays";
  EXPECT_FALSE(Shown(menu->PlayButton)) << "no level is chosen yet";
}

}  // namespace
}  // namespace stunt
