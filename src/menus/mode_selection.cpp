/*
 * Stores the player's mode and level choices in PrefStore and moves between the older selection
 * scenes and gameplay. Awake takes a snapshot of the completed-level count, which OnEnable then
 * uses to decide on the lock image. selectMode and levelSelected write their choice at once and
 * bring up the play button, so moveToGamePlay can later pick the scene from the stored mode and
 * not from a field. Scene changes go through Leave, which shows the loading panel before it asks
 * the engine for the scene.
 */
#include "menus/mode_selection.h"

#include "game/scene_names.h"
#include "menus/bubble_fast.h"
#include "menus/screen_sounds.h"
#include "menus/selection_scene_names.h"
#include "menus/ui_switch.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "progress/progress_rules.h"

namespace stunt {
namespace {

// Switches the BubbleFast component and not the object, so the button itself stays as it is; a
// missing object or component is skipped.
void SetBubble(const Ref<GameObject>& button, bool on) {
  GameObject* o = button.Get();
  if (!o) return;
  if (BubbleFast* bubble = o->GetComponent<BubbleFast>()) bubble->SetEnabled(on);
}

}  // namespace

const ClassBindings* ModeSelection::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("ModeSelection")
                                            .Op("selectMode", &ModeSelection::selectMode)
                                            .Op("levelSelected", &ModeSelection::levelSelected)
                                            .Op("unlockLevel", &ModeSelection::unlockLevel)
                                            .Op("Locked", &ModeSelection::Locked)
                                            .Op("watchRewardVideo", &ModeSelection::watchRewardVideo)
                                            .Op("play", &ModeSelection::play)
                                            .Op("back", &ModeSelection::back)
                                            .Op("moveToGamePlay", &ModeSelection::moveToGamePlay)
                                            .Op("BacktoGarageScene", &ModeSelection::BacktoGarageScene)
                                            .Field("completedLevels", &ModeSelection::completedLevels);
  return &bindings;
}

void ModeSelection::Awake() {
  // Read once per creation: a later change of the stored count does not reach this field, so
  // OnEnable judges the lock by this value.
  completedLevels = PrefStore::GetInt(PrefKeys::LevelsCompleted);
  UiSwitch::Hide(PlayButton);
}

void ModeSelection::OnEnable() {
  if (Text* text = earning.Get()) text->text = std::to_string(PrefStore::GetInt(PrefKeys::TotalEarning)) + " $";
  Log::Info("Completed Levels of Mode 1--->>> " + std::to_string(completedLevels));
  ScreenSounds::Apply(soundAudioSource, musicAudioSource);
  // Strictly above: a count equal to kMaxProgress still leaves the lock image alone.
  if (completedLevels > ProgressRules::kMaxProgress) UiSwitch::Hide(lockImageMode);
}

void ModeSelection::Click() { ScreenSounds::Click(soundAudioSource); }

void ModeSelection::selectMode(int mode) {
  // Refused before any change, so this screen never stores a mode other than 0 or 1.
  if (mode != 0 && mode != 1) {
    Log::Error("ModeSelection on '" + gameObject()->name() + "': no mode " + std::to_string(mode));
    return;
  }
  // Hidden and shown again so its appearance starts over.
  UiSwitch::Hide(PlayButton);
  UiSwitch::Show(PlayButton);
  // One bubble at a time: mode 0 turns mode1's on and mode2's off, mode 1 the reverse.
  SetBubble(mode1, mode == 0);
  SetBubble(mode2, mode != 0);
  PrefStore::SetInt(PrefKeys::Mode, mode);
  Click();
}

void ModeSelection::levelSelected(int levelNumber) {
  PrefStore::SetInt(PrefKeys::SelectedLevelNumber, levelNumber);
  Click();
  UiSwitch::Show(PlayButton);
}

void ModeSelection::unlockLevel() { UiSwitch::Hide(PlayButton); }

void ModeSelection::Locked() { Click(); }

void ModeSelection::watchRewardVideo() {
  Log::Info("show reward Video");
  if (Text* text = earning.Get()) text->text = std::to_string(PrefStore::GetInt(PrefKeys::TotalEarning));
}

void ModeSelection::Leave(const char* scene) {
  UiSwitch::Show(LoadingPanel);
  engine().LoadScene(scene);
}

void ModeSelection::play() { Leave(SelectionSceneNames::LevelSelection); }

void ModeSelection::back() {
  Click();
  Leave(SelectionSceneNames::OldMainMenu);
}

void ModeSelection::moveToGamePlay() {
  Click();
  // The gameplay scene of the chosen mode: the scene reads "mode" for its
  // progress key, so any other scene would count the win in the wrong mode.
  Leave(SceneNames::GameplayScene(PrefStore::GetInt(PrefKeys::Mode)));
}

void ModeSelection::BacktoGarageScene() {
  Click();
  Leave(SelectionSceneNames::Garage);
}

}  // namespace stunt
