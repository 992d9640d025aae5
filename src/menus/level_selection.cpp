/*
 * Drives a stand-alone level screen for two modes, each with its own button list and progress key.
 * Enabling it shows the scroll view of the stored mode and opens the buttons that progress allows.
 * A level press stores the number, marks the button and reveals the play button, which loads the
 * scene belonging to the stored mode. The chosen level travels through PrefStore, because the
 * scene load itself carries nothing but a scene name.
 */
#include "menus/level_selection.h"

#include <algorithm>

#include "game/scene_names.h"
#include "menus/screen_sounds.h"
#include "menus/selection_scene_names.h"
#include "menus/ui_switch.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"

namespace stunt {
namespace {

constexpr int kLockMark = 1;
constexpr int kSelectionMark = 2;

// Gives null both for an index outside the list and for an empty element, so the loops below can
// pass the result straight on to UiSwitch.
GameObject* ButtonObject(const std::vector<Ref<Button>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  Button* button = list[static_cast<size_t>(index)].Get();
  return button ? button->gameObject() : nullptr;
}

// Progress C opens indices 0..C, which are levels 1..C + 1. With progress 3 and ten buttons,
// `last` is min(3, 9) = 3 and levels 1 to 4 open; with progress 12 it stops at 9. An empty list
// gives -1 and the loop does not run. Buttons past `last` are left as they are, so nothing here
// locks a level again.
void OpenLevels(const std::vector<Ref<Button>>& list, int progress) {
  const int last = std::min(progress, static_cast<int>(list.size()) - 1);
  for (int k = 0; k <= last; ++k) {
    if (Button* button = list[static_cast<size_t>(k)].Get()) button->interactable = true;
    UiSwitch::SetChildShown(ButtonObject(list, k), kLockMark, false);
  }
}

// Visits the whole list so that the previous choice loses its mark as the new one gains it. An
// index outside the list clears every mark.
void MarkChoice(const std::vector<Ref<Button>>& list, int chosenIndex) {
  for (int k = 0; k < static_cast<int>(list.size()); ++k) {
    GameObject* mark = UiSwitch::Child(ButtonObject(list, k), kSelectionMark);
    if (!mark) continue;
    const bool chosen = k == chosenIndex;
    // Activated before Play, so the animation starts on an active object.
    mark->SetActive(chosen);
    Animation* animation = mark->GetComponent<Animation>();
    if (!animation) continue;
    if (chosen) {
      animation->Play();
    } else {
      animation->Stop();
    }
  }
}

}  // namespace

const ClassBindings* LevelSelection::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("LevelSelection")
                                            .Op("levelSelected", &LevelSelection::levelSelected)
                                            .Op("moveToGamePlay", &LevelSelection::moveToGamePlay)
                                            .Op("BacktoGarageScene", &LevelSelection::BacktoGarageScene)
                                            .Op("showWatchVideoPanel", &LevelSelection::showWatchVideoPanel)
                                            .Op("watchRewardVideo", &LevelSelection::watchRewardVideo)
                                            .Op("Locked", &LevelSelection::Locked)
                                            .Op("unlockLevel", &LevelSelection::unlockLevel);
  return &bindings;
}

void LevelSelection::OnEnable() {
  // Mode 0 is the mega-ramp family, as everywhere else in the game.
  const bool mega = PrefStore::GetInt(PrefKeys::Mode) == 0;
  UiSwitch::SetShown(scrolViewMega, mega);
  UiSwitch::SetShown(scrolViewImpossible, !mega);
  UiSwitch::Hide(PlayButton);
  // Each list is opened from its own progress key whatever the mode, so the hidden view is up to
  // date too.
  OpenLevels(unlockedLevels, PrefStore::GetInt(PrefKeys::LevelsCompleted));
  OpenLevels(unlockedLevels2, PrefStore::GetInt(PrefKeys::LevelsCompleted2));
  ScreenSounds::Apply(soundAudioSource, musicAudioSource);
}

void LevelSelection::Click() { ScreenSounds::Click(soundAudioSource); }

// Numbers count from 1 and list elements from 0: level 5 marks element 4, in both lists.
void LevelSelection::levelSelected(int levelNumber) {
  if (levelNumber < 1) {
    Log::Error("LevelSelection on '" + gameObject()->name() + "': no level " + std::to_string(levelNumber));
    return;
  }
  PrefStore::SetInt(PrefKeys::SelectedLevelNumber, levelNumber);
  MarkChoice(unlockedLevels, levelNumber - 1);
  MarkChoice(unlockedLevels2, levelNumber - 1);
  Click();
  // Hidden and shown again so its appearance starts over.
  UiSwitch::Hide(PlayButton);
  UiSwitch::Show(PlayButton);
}

void LevelSelection::moveToGamePlay() {
  Click();
  UiSwitch::Show(LoadingPanel);
  // The gameplay scene of the stored mode: the scene reads "mode" for its
  // progress key and its next level, so the pairing must match the menu's.
  engine().LoadScene(SceneNames::GameplayScene(PrefStore::GetInt(PrefKeys::Mode)));
}

// Leads to the mode selection scene, whatever the method's name says.
void LevelSelection::BacktoGarageScene() {
  Click();
  UiSwitch::Show(LoadingPanel);
  engine().LoadScene(SelectionSceneNames::ModeSelection);
}

void LevelSelection::showWatchVideoPanel() { UiSwitch::Show(watchVideoPanel); }

void LevelSelection::watchRewardVideo() {
  Log::Info("show reward Video");
  if (Text* text = earning.Get()) text->text = std::to_string(PrefStore::GetInt(PrefKeys::TotalEarning)) + " $";
}

void LevelSelection::Locked() { Click(); }

void LevelSelection::unlockLevel() { UiSwitch::Hide(PlayButton); }

}  // namespace stunt
