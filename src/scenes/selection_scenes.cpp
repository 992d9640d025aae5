/*
 * Builds the object trees of the mode and level selection scenes and wires each to one screen
 * component. A builder makes the audio sources first, then the canvas with its ModeSelection or
 * LevelSelection, because the buttons that follow need that component as the target of their
 * presses. A press names an operation as a string, with a number where a mode or level is picked.
 * The other direction is plain pointers: the component is given the widgets and sources it works
 * with.
 */
#include <string>
#include <vector>

#include "menus/bubble_fast.h"
#include "menus/level_selection.h"
#include "menus/mode_selection.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/menu_scenes.h"
#include "scenes/ui_builder.h"

namespace stunt {
namespace {

// Levels in one mode's list. At ten to a row they fill five rows, the last at y = -320; a sixth
// would sit at y = -480, beyond the 800-high view.
constexpr int kOldScreenLevels = 50;

struct ScreenAudio {
  AudioSource* sound;
  AudioSource* music;
};

// Hangs both sources under one "Audio" object that also carries the scene's listener, and hands
// back plain pointers for the screen component to keep.
ScreenAudio BuildScreenAudio(Engine& engine) {
  GameObject* audio = engine.CreateObject("Audio");
  audio->AddComponent<AudioListener>();
  auto* sound = engine.CreateObject("ClickSound", audio)->AddComponent<AudioSource>();
  sound->SetClip(AudioClip::Make("button_click", 0.15));
  // The click is meant for button presses; left to play on awake it would sound as the scene
  // opens.
  sound->playOnAwake = false;
  auto* music = engine.CreateObject("Music", audio)->AddComponent<AudioSource>();
  music->SetClip(AudioClip::Make("menu_music", 120.0));
  music->loop = true;
  return {sound, music};
}

GameObject* LoadingPanel(UiBuilder& ui, GameObject* canvas) {
  GameObject* panel = ui.Panel(canvas, "LoadingPanel", {0, 0, 1920, 1080, UiAnchor::Stretch}, false);
  ui.Label(panel, "Title", "LOADING", {0, 0, 1000, 160});
  return panel;
}

// Element k is level k + 1; children: 0 the number plate, 1 the lock, 2 the
// selection mark with its animation.
std::vector<Ref<Button>> OldLevelList(UiBuilder& ui, GameObject* view, const std::string& prefix,
                                      const Ref<Component>& target) {
  std::vector<Ref<Button>> buttons;
  for (int k = 0; k < kOldScreenLevels; ++k) {
    // Names, number plates and the press argument count from 1, while the grid and the returned
    // vector count from 0.
    const int level = k + 1;
    // Column is k % 10 and row is the integer quotient k / 10: k = 23 gives column 3, row 2, so x
    // = -800 + 540 = -260 and y = 320 - 320 = 0.
    const UiBuilder::Rect rect{-800.0f + 180.0f * static_cast<float>(k % 10),
                               320.0f - 160.0f * static_cast<float>(k / 10), 150, 150};
    // Both mode lists send the same operation with 1 to 50, so the argument alone does not tell
    // which mode's level was pressed.
    Button* button = ui.ButtonTo(view, prefix + std::to_string(level), "", rect, target, "levelSelected", level);
    // Starts out locked, matching the lock picture below; nothing in this builder opens a level,
    // not even the first.
    button->interactable = false;
    GameObject* o = button->gameObject();
    // The order of the next three creations sets the child indices listed above, so a new child
    // belongs after them.
    ui.Label(o, "Number", std::to_string(level), {0, 0, 150, 150});
    ui.Picture(o, "Lock", "level_lock", {0, 0, 150, 150});
    GameObject* mark = ui.Picture(o, "Selected", "level_selected", {0, 0, 170, 170})->gameObject();
    mark->SetActive(false);
    auto* pulse = mark->AddComponent<Animation>();
    pulse->clipName = "level_selected_pulse";
    pulse->loop = true;
    buttons.push_back(button);
  }
  return buttons;
}

}  // namespace

// Both mode buttons share the operation "selectMode" and differ only in the argument, 0 for mega
// ramps and 1 for impossible tracks.
void BuildModeSelectionScene(Engine& engine) {
  const ScreenAudio audio = BuildScreenAudio(engine);
  UiBuilder ui(engine);
  GameObject* canvas = ui.Canvas("Canvas");
  auto* screen = canvas->AddComponent<ModeSelection>();
  const Ref<Component> target(screen);
  screen->soundAudioSource = audio.sound;
  screen->musicAudioSource = audio.music;

  ui.Label(canvas, "Title", "SELECT MODE", {0, 420, 800, 100});
  screen->earning = ui.Label(canvas, "Coins", "0 $", {760, 480, 300, 80});
  GameObject* mega =
      ui.ButtonTo(canvas, "MegaRampMode", "MEGA RAMPS", {-400, 0, 600, 500}, target, "selectMode", 0)->gameObject();
  GameObject* impossible =
      ui.ButtonTo(canvas, "ImpossibleMode", "IMPOSSIBLE TRACKS", {400, 0, 600, 500}, target, "selectMode", 1)
          ->gameObject();
  // The effect is attached to both buttons but switched off, so neither is animated until it is
  // enabled elsewhere.
  for (GameObject* button : {mega, impossible}) button->AddComponent<BubbleFast>()->SetEnabled(false);
  screen->mode1 = mega;
  screen->mode2 = impossible;
  // A child of the impossible button with the button's own 600 by 500 size, so it covers it whole
  // and moves with it. The mega button gets no lock.
  screen->lockImageMode = ui.Picture(impossible, "Lock", "mode_locked", {0, 0, 600, 500})->gameObject();
  screen->PlayButton = ui.ButtonTo(canvas, "PlayButton", "NEXT", {700, -420, 300, 120}, target, "play")->gameObject();
  ui.ButtonTo(canvas, "BackButton", "BACK", {-800, 440, 200, 100}, target, "back");
  ui.ButtonTo(canvas, "GarageButton", "GARAGE", {-800, -420, 200, 100}, target, "BacktoGarageScene");
  screen->LoadingPanel = LoadingPanel(ui, canvas);
}

void BuildLevelSelectionScene(Engine& engine) {
  const ScreenAudio audio = BuildScreenAudio(engine);
  UiBuilder ui(engine);
  GameObject* canvas = ui.Canvas("Canvas");
  auto* screen = canvas->AddComponent<LevelSelection>();
  const Ref<Component> target(screen);
  screen->soundAudioSource = audio.sound;
  screen->musicAudioSource = audio.music;

  ui.Label(canvas, "Title", "SELECT LEVEL", {0, 480, 800, 100});
  screen->earning = ui.Label(canvas, "Coins", "0 $", {760, 480, 300, 80});
  // This view and the impossible one below take the same rectangle, so they overlap if both are
  // shown; the component gets a pointer to each.
  GameObject* mega = ui.Panel(canvas, "ScrollViewMega", {0, 0, 1800, 800});
  screen->scrolViewMega = mega;
  screen->unlockedLevels = OldLevelList(ui, mega, "MegaLevel", target);
  GameObject* impossible = ui.Panel(canvas, "ScrollViewImpossible", {0, 0, 1800, 800});
  screen->scrolViewImpossible = impossible;
  // Kept apart from the mega list, so the same index in both vectors means the same level number
  // in different modes.
  screen->unlockedLevels2 = OldLevelList(ui, impossible, "ImpossibleLevel", target);

  screen->PlayButton =
      ui.ButtonTo(canvas, "PlayButton", "PLAY", {700, -460, 300, 100}, target, "moveToGamePlay")->gameObject();
  ui.ButtonTo(canvas, "BackButton", "BACK", {-800, 480, 200, 100}, target, "BacktoGarageScene");
  ui.ButtonTo(canvas, "FreeCoinsButton", "FREE COINS", {400, 480, 260, 100}, target, "showWatchVideoPanel");
  GameObject* video = ui.Panel(canvas, "WatchVideoPanel", {0, 0, 1000, 600}, false);
  screen->watchVideoPanel = video;
  ui.ButtonTo(video, "WatchButton", "WATCH VIDEO", {0, -60, 360, 140}, target, "watchRewardVideo");
  screen->LoadingPanel = LoadingPanel(ui, canvas);
}

}  // namespace stunt
