/*
 * Runs the main menu as a set of panels in one scene, where bound button handlers hide one panel
 * and show the next. The way into a level goes from the menu through mode, day-or-night and level
 * panels to the vehicle screen, and ends at the loading object. Choices and settings are kept in
 * PrefStore, and later steps read them back from there. Start restores audio, steering and level
 * progress, and the level panel relies on the state it prepares. Rewards arrive through callbacks
 * that may outlive the menu, so what is owed is held in static flags.
 */
#include "menus/main_menu.h"

#include "ad_policy/all_ads_controller.h"
#include "menus/level_buttons.h"
#include "menus/ui_switch.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/packages/vehicle_inputs.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "progress/progress_rules.h"

namespace stunt {

Ref<MainMenu> MainMenu::instance;
int MainMenu::DayNight_ = 0;
// Both reward flags are static because they must outlive the menu that asked for a video. The
// reward callback raises its flag first and lowers it again only if that menu still exists.
bool MainMenu::addreward = false;
bool MainMenu::unlock_level = false;

namespace {

// Exists for the side effect of its initializer, which registers the reset. The values must match
// the definitions above, and a new static of this class needs its own line here.
const bool kResetStatics = ResetRegistry::Add([] {
  MainMenu::instance.Reset();
  MainMenu::DayNight_ = 0;
  MainMenu::addreward = false;
  MainMenu::unlock_level = false;
});

// Each name serves both Invoke and CancelInvoke. Cancelling under the same name before starting
// again keeps a repeated press from leaving two timers running.
constexpr const char* kSoundOffTimer = "DeactivateSoundSource";
constexpr const char* kRewardPopupTimer = "hide_rewarded_popup";
constexpr const char* kLevelTrialTimer = "open_store_after_level_trial";

// The highlight sits at a different index on the two mode buttons, 0 on mode1 and 2 on mode2, so
// the constants cannot be swapped.
constexpr int kMode1Highlight = 0;  // child of mode1
constexpr int kMode2OpenLook = 0;   // children of mode2
constexpr int kMode2LockedLook = 1;
constexpr int kMode2Highlight = 2;

GameObject* ObjectOf(const Ref<Button>& button) {
  Button* b = button.Get();
  return b ? b->gameObject() : nullptr;
}

// Switches the whole object that carries the source, so anything else on that object goes on and
// off with it.
void SetActiveObjectOf(const Ref<AudioSource>& source, bool active) {
  if (AudioSource* s = source.Get()) s->gameObject()->SetActive(active);
}

}  // namespace

const ClassBindings* MainMenu::GetBindings() const {
  // Built on the first call and shared by every menu afterwards. The strings are independent of
  // the C++ names: renaming a method or field does not change the name it is bound under.
  static const ClassBindings bindings =
      ClassBindings("MainMenu")
          .Op("Play", &MainMenu::Play)
          .Op("SettingPanelShow", &MainMenu::SettingPanelShow)
          .Op("closeSettingPanel", &MainMenu::closeSettingPanel)
          .Op("exit", &MainMenu::exit)
          .Op("No", &MainMenu::No)
          .Op("Yes", &MainMenu::Yes)
          .Op("BtnClickSound", &MainMenu::BtnClickSound)
          .Op("stor_back", &MainMenu::stor_back)
          .Op("store_race", &MainMenu::store_race)
          .Op("moveToGamePlay", &MainMenu::moveToGamePlay)
          .Op("open_spin_panel", &MainMenu::open_spin_panel)
          .Op("close_spin_panel", &MainMenu::close_spin_panel)
          .Op("open_lottery_panel", &MainMenu::open_lottery_panel)
          .Op("close_lottery_panel", &MainMenu::close_lottery_panel)
          .Op("open_daily_reward", &MainMenu::open_daily_reward)
          .Op("showWatchVideoPanel", &MainMenu::showWatchVideoPanel)
          .Op("closeWatchVideoPanel", &MainMenu::closeWatchVideoPanel)
          .Op("show_loadingfor_ads", &MainMenu::show_loadingfor_ads)
          .Op("show_ads", &MainMenu::show_ads)
          .Op("watchRewardVideo", &MainMenu::watchRewardVideo)
          .Op("five_k_watchRewardVideo", &MainMenu::five_k_watchRewardVideo)
          .Op("give_cash", &MainMenu::give_cash)
          .Op("Fivekad", &MainMenu::Fivekad)
          .Op("update_earnings", &MainMenu::update_earnings)
          .Op("SetSound", &MainMenu::SetSound)
          .Op("SoundOn", &MainMenu::SoundOn)
          .Op("SoundOff", &MainMenu::SoundOff)
          .Op("MusicOn", &MainMenu::MusicOn)
          .Op("MusicOff", &MainMenu::MusicOff)
          .Op("VolumeOn", &MainMenu::VolumeOn)
          .Op("VolumeOf", &MainMenu::VolumeOf)
          .Op("SetMobileController", &MainMenu::SetMobileController)
          .Op("rateUs", &MainMenu::rateUs)
          .Op("moreApps", &MainMenu::moreApps)
          .Op("privacy_policy", &MainMenu::privacy_policy)
          .Op("taxi_link", &MainMenu::taxi_link)
          .Op("parking_link", &MainMenu::parking_link)
          .Op("shooting_link", &MainMenu::shooting_link)
          .Op("speed_link", &MainMenu::speed_link)
          .Op("drift_link", &MainMenu::drift_link)
          .Op("selectMode", &MainMenu::selectMode)
          .Op("ModeSelection_PlayButton", &MainMenu::ModeSelection_PlayButton)
          .Op("mode_back", &MainMenu::mode_back)
          .Op("DayNight_ModeSelect", &MainMenu::DayNight_ModeSelect)
          .Op("select_mode", &MainMenu::select_mode)
          .Op("DayNight_Back", &MainMenu::DayNight_Back)
          .Op("levelSelected", &MainMenu::levelSelected)
          .Op("LevelSelected_PlayButton", &MainMenu::LevelSelected_PlayButton)
          .Op("close_levels_popups", &MainMenu::close_levels_popups)
          .Op("levels_back", &MainMenu::levels_back)
          .Op("left_mega", &MainMenu::left_mega)
          .Op("right_mega", &MainMenu::right_mega)
          .Op("left_Impossible", &MainMenu::left_Impossible)
          .Op("right_Impossible", &MainMenu::right_Impossible)
          .Op("unlock_this_level", &MainMenu::unlock_this_level)
          .Op("unlock_selected_level", &MainMenu::unlock_selected_level)
          .Op("hide_animation_levels", &MainMenu::hide_animation_levels)
          .Op("show_animation_levels", &MainMenu::show_animation_levels)
          .Op("LevelTrialReward", &MainMenu::LevelTrialReward)
          .Field("menu", &MainMenu::menu)
          .Field("store", &MainMenu::store)
          .Field("modePannel", &MainMenu::modePannel)
          .Field("DayNight_Panel", &MainMenu::DayNight_Panel)
          .Field("levels", &MainMenu::levels)
          .Field("settingsPanel", &MainMenu::settingsPanel)
          .Field("set_no", &MainMenu::set_no)
          .Field("Imp_set_no", &MainMenu::Imp_set_no)
          .Field("_HighlighterLevelSelection", &MainMenu::_HighlighterLevelSelection)
          .FieldGetter("DayNight_", [](Component&) { return FieldValue(MainMenu::DayNight_); })
          .FieldGetter("addreward", [](Component&) { return FieldValue(MainMenu::addreward); })
          .FieldGetter("unlock_level", [](Component&) { return FieldValue(MainMenu::unlock_level); })
          .Field("store_assets", &MainMenu::store_assets)
          .Field("store_camera", &MainMenu::store_camera)
          .Field("exitPanel", &MainMenu::exitPanel)
          .Field("watchVideoPanel", &MainMenu::watchVideoPanel)
          .Field("spin_panel", &MainMenu::spin_panel)
          .Field("lottery_panel", &MainMenu::lottery_panel)
          .Field("dailyRewardPanel", &MainMenu::dailyRewardPanel)
          .Field("rewarded_popup", &MainMenu::rewarded_popup)
          .Field("vehicle_try_popup", &MainMenu::vehicle_try_popup)
          .Field("level_try_popup", &MainMenu::level_try_popup)
          .Field("loading", &MainMenu::loading)
          .Field("Loading_ForADs", &MainMenu::Loading_ForADs)
          .Field("earnings", &MainMenu::earnings)
          .Field("btnClick", &MainMenu::btnClick)
          .Field("soundAudioSource", &MainMenu::soundAudioSource)
          .Field("musicAudioSource", &MainMenu::musicAudioSource)
          .Field("soundsGlow", &MainMenu::soundsGlow)
          .Field("musicglow", &MainMenu::musicglow)
          .Field("volumeGlow", &MainMenu::volumeGlow)
          .Field("master_volume", &MainMenu::master_volume)
          .Field("music_volume", &MainMenu::music_volume)
          .Field("controls", &MainMenu::controls)
          .Static("instance", &MainMenu::instance)
          .Field("mode1", &MainMenu::mode1)
          .Field("mode2", &MainMenu::mode2)
          .Field("playbtnmodes", &MainMenu::playbtnmodes)
          .Field("DayNightPanel_Highlighter", &MainMenu::DayNightPanel_Highlighter)
          .Field("DayNightPanel_PlayButton", &MainMenu::DayNightPanel_PlayButton)
          .Field("Mega_levels", &MainMenu::Mega_levels)
          .Field("Impossible_levels", &MainMenu::Impossible_levels)
          .Field("Mega_levels_set", &MainMenu::Mega_levels_set)
          .Field("Impossible_levels_set", &MainMenu::Impossible_levels_set)
          .Field("Mega_left_errow", &MainMenu::Mega_left_errow)
          .Field("Mega_right_errow", &MainMenu::Mega_right_errow)
          .Field("Imp_left_errow", &MainMenu::Imp_left_errow)
          .Field("Imp_right_errow", &MainMenu::Imp_right_errow)
          .Field("PlayButton", &MainMenu::PlayButton)
          .Field("level_isLocked_popup", &MainMenu::level_isLocked_popup)
          .Field("level_isLocked_popup_impossible", &MainMenu::level_isLocked_popup_impossible);
  return &bindings;
}

void MainMenu::Awake() {
  // The day-or-night option is static, so without this an earlier menu's choice would carry over
  // into the new one.
  DayNight_ = 0;
  instance = this;
}

void MainMenu::OnDestroy() {
  // When a newer menu has already registered itself, the older one must not clear that
  // registration as it goes.
  if (instance.Get() == this) instance.Reset();
}

void MainMenu::Start() {
  // Ends a level trial left over from before: LevelTrialReward sets this flag to 1, and an opened
  // menu begins without it.
  PrefStore::SetInt(PrefKeys::DummyLevel, 0);
  PrefStore::SetInt(PrefKeys::UseDummyCar, 0);
  PrefStore::SetInt(PrefKeys::UseFlooringId, 0);
  PrefStore::SetInt(PrefKeys::ShowAdsHere, 0);
  Device::Installed().SetMultiTouchEnabled(false);

  // Has to come before ShowModeOpenState below, which opens the second mode only when it reads 1
  // here.
  PrefStore::SetInt(PrefKeys::ModeLock, 1);
  PrefStore::SetInt(PrefKeys::Tutorial, 1);
  engine().clock().SetTimeScale(1.0f);

  UiSwitch::Hide(PlayButton);
  UiSwitch::Hide(playbtnmodes);

  ApplyAudioSettings();
  // Prepares the set numbers and the progress snapshot that the level panel's handlers work from.
  SetUpLevelPanel();
  SetMobileController(PrefStore::GetInt(PrefKeys::Controls));
  ShowModeOpenState();

  update_earnings();

  // A one-time request to open on the mode panel. It is cleared as soon as it is read, so the next
  // menu starts normally. The early return skips showing the store objects, which belong with the
  // main panel.
  if (PrefStore::GetInt(PrefKeys::FromNext) == 1) {
    PrefStore::SetInt(PrefKeys::FromNext, 0);
    UiSwitch::Hide(store_assets);
    UiSwitch::Hide(store_camera);
    UiSwitch::Hide(menu);
    UiSwitch::Show(modePannel);
    return;
  }
  UiSwitch::Show(store_assets);
  UiSwitch::Show(store_camera);
}

// While the settings panel is shown, the sliders are the source of the volumes, and their values
// are applied and stored on every update. With the panel closed, nothing is written to the store
// here.
void MainMenu::Update() {
  Slider* master = master_volume.Get();
  if (UiSwitch::IsShown(settingsPanel)) {
    if (Slider* music = music_volume.Get()) {
      if (AudioSource* source = musicAudioSource.Get()) source->SetVolume(music->value());
      PrefStore::SetFloat(PrefKeys::MusicVolume, music->value());
    }
    if (master) {
      PrefStore::SetFloat(PrefKeys::MasterVolume, master->value());
      // The stored flag counts 1 as off: a slider at 0.0 gives 1, one at 0.4 gives 0. Dragging the
      // slider to the bottom therefore has the same effect on the flag as VolumeOf.
      const int muted = master->value() <= 0.0f ? 1 : 0;
      PrefStore::SetInt(PrefKeys::Volume, muted);
      // Highlight logs an error for a missing element, so without the size check an incomplete
      // list would log on each update while the panel is open.
      if (volumeGlow.size() == 2) Highlight(volumeGlow, muted, "volumeGlow");
    }
  }
  // Runs with the settings closed as well, so a value set on the slider from code also reaches the
  // listener. Without a slider the listener keeps what ApplyAudioSettings gave it.
  if (master) AudioListener::volume = master->value();
}

// --- Audio settings --------------------------------------------------------

void MainMenu::ApplyAudioSettings() {
  for (const Ref<GameObject>& glow : volumeGlow) UiSwitch::Hide(glow);
  // Writes full volume one time only, guarded by a marker of its own. Testing the volume itself
  // would not do, since a stored 0.0 is a valid choice that must survive the next start.
  if (PrefStore::GetInt(PrefKeys::VolumeOnce) == 0) {
    PrefStore::SetInt(PrefKeys::VolumeOnce, 1);
    PrefStore::SetFloat(PrefKeys::MasterVolume, 1.0f);
  }
  const float masterValue = PrefStore::GetFloat(PrefKeys::MasterVolume);
  Slider* master = master_volume.Get();
  if (master) master->SetValue(masterValue);
  ApplyVolumeDisplay(PrefStore::GetInt(PrefKeys::Volume));
  // Takes the value back from the slider when there is one, so the listener agrees with what the
  // slider holds after SetValue.
  AudioListener::volume = master ? master->value() : masterValue;

  // The same one-time default as for the master volume, with a separate marker so that the two do
  // not depend on each other.
  if (PrefStore::GetInt(PrefKeys::MusicOnce) == 0) {
    PrefStore::SetInt(PrefKeys::MusicOnce, 1);
    PrefStore::SetFloat(PrefKeys::MusicVolume, 1.0f);
  }
  const float musicValue = PrefStore::GetFloat(PrefKeys::MusicVolume);
  Slider* music = music_volume.Get();
  if (music) music->SetValue(musicValue);
  if (AudioSource* source = musicAudioSource.Get()) source->SetVolume(music ? music->value() : musicValue);

  // Both glows are hidden first because ShowMusic leaves them alone for a flag other than 0 or 1.
  for (const Ref<GameObject>& glow : musicglow) UiSwitch::Hide(glow);
  ShowMusic(PrefStore::GetInt(PrefKeys::Music));
  ApplySoundSetting();
}

// Chooses the glow and nothing more; the loudness comes from the stored master volume. A flag of 0
// means on and 1 means off, and another value leaves both glows hidden, as the caller has just set
// them.
void MainMenu::ApplyVolumeDisplay(int volumeFlag) {
  if (volumeFlag == 0) {
    Highlight(volumeGlow, 0, "volumeGlow");
    Log::Info("volume ON");
  } else if (volumeFlag == 1) {
    Highlight(volumeGlow, 1, "volumeGlow");
    Log::Info("volume OFF");
  }
}

// Uses the same 0 on, 1 off convention, but also switches the music object itself. It writes
// nothing to the store, unlike MusicOn and MusicOff, so it suits restoring a setting.
void MainMenu::ShowMusic(int musicFlag) {
  if (musicFlag == 0) {
    Highlight(musicglow, 0, "musicglow");
    SetActiveObjectOf(musicAudioSource, true);
  } else if (musicFlag == 1) {
    Highlight(musicglow, 1, "musicglow");
    SetActiveObjectOf(musicAudioSource, false);
  }
}

// The stored sound switch is shown and applied at start as well, so the
// settings never show sounds on while the player turned them off.
void MainMenu::ApplySoundSetting() {
  const int sound = PrefStore::GetInt(PrefKeys::Sound);
  // Any other stored value leaves glows and source as the scene has them.
  if (sound != 0 && sound != 1) return;
  Highlight(soundsGlow, sound, "soundsGlow");
  SetSoundSource(sound == 0);
}

void MainMenu::SetSoundSource(bool active) {
  // A switch back on cancels a switch-off still waiting for its click to end.
  if (active) CancelInvoke(kSoundOffTimer);
  SetActiveObjectOf(soundAudioSource, active);
}

// Shows one element and hides the rest. Despite the parameter name the list may have more than two
// elements, as `controls` can. An index outside the list logs an error and changes nothing, so the
// earlier highlight stays; `listName` is used for that message alone.
void MainMenu::Highlight(const std::vector<Ref<GameObject>>& pair, int index, const char* listName) {
  if (index < 0 || index >= static_cast<int>(pair.size())) {
    Log::Error("MainMenu on '" + gameObject()->name() + "': " + listName + " has no element " + std::to_string(index));
    return;
  }
  for (int i = 0; i < static_cast<int>(pair.size()); ++i) UiSwitch::SetShown(pair[static_cast<size_t>(i)], i == index);
}

// Takes 0 for on and 1 for off, the same values that are stored. The glow, the store and the
// source are then handled by SoundOn or SoundOff.
void MainMenu::SetSound(int index) {
  if (index != 0 && index != 1) {
    Log::Error("MainMenu on '" + gameObject()->name() + "': SetSound(" + std::to_string(index) +
               ") is neither on (0) nor off (1)");
    return;
  }
  for (const Ref<GameObject>& glow : soundsGlow) UiSwitch::Hide(glow);
  if (index == 1) {
    SoundOff();
    return;
  }
  SoundOn();
}

void MainMenu::SoundOn() {
  Highlight(soundsGlow, 0, "soundsGlow");
  SetSoundSource(true);
  PrefStore::SetInt(PrefKeys::Sound, 0);
  // The click comes last because Click skips a source that is not active. If the click source
  // depends on the object switched on above, an earlier click would be lost.
  Click();
}

void MainMenu::SoundOff() {
  // Clicks first, the reverse of SoundOn, while the sound object is still on.
  Click();
  Highlight(soundsGlow, 1, "soundsGlow");
  PrefStore::SetInt(PrefKeys::Sound, 1);
  // Later, so the click of this press is still heard.
  CancelInvoke(kSoundOffTimer);
  // Glow and stored setting have already changed; only the object waits for kSoundOffDelay. A
  // switch back on within that time goes through SetSoundSource, which cancels this timer, so the
  // late switch-off cannot silence sounds that are on again.
  Invoke(kSoundOffTimer, kSoundOffDelay, [this] { SetActiveObjectOf(soundAudioSource, false); });
}

void MainMenu::MusicOn() {
  Click();
  Highlight(musicglow, 0, "musicglow");
  SetActiveObjectOf(musicAudioSource, true);
  Log::Info("Music ON");
  PrefStore::SetInt(PrefKeys::Music, 0);
}

void MainMenu::MusicOff() {
  Click();
  Highlight(musicglow, 1, "musicglow");
  SetActiveObjectOf(musicAudioSource, false);
  Log::Info("Music OF");
  PrefStore::SetInt(PrefKeys::Music, 1);
}

// Returns to full volume, not to the level in use before the mute. Only the slider is moved here;
// Update passes its value on to the listener and, with the settings open, stores it.
void MainMenu::VolumeOn() {
  Highlight(volumeGlow, 0, "volumeGlow");
  PrefStore::SetInt(PrefKeys::Volume, 0);
  if (Slider* master = master_volume.Get()) master->SetValue(1.0f);
  Click();
}

void MainMenu::VolumeOf() {
  Highlight(volumeGlow, 1, "volumeGlow");
  PrefStore::SetInt(PrefKeys::Volume, 1);
  // A slider at zero makes Update work out the same flag of 1 that is stored above, so the two do
  // not fight over the glow.
  if (Slider* master = master_volume.Get()) master->SetValue(0.0f);
  Click();
}

// Start passes in the stored choice and the bound operation a new one, so both take the same
// check. A number outside `controls` is logged and not stored.
void MainMenu::SetMobileController(int index) {
  if (index < 0 || index >= static_cast<int>(controls.size())) {
    Log::Error("MainMenu on '" + gameObject()->name() + "': no steering mode " + std::to_string(index));
    return;
  }
  Highlight(controls, index, "controls");
  // `controls` may hold more entries than there are steering modes. An index above Gyro is still
  // highlighted and stored, but the cast is skipped and the vehicle input keeps its mode.
  if (index <= static_cast<int>(MobileController::Gyro)) {
    VehicleInputs::SetMobileController(static_cast<MobileController>(index));
  }
  PrefStore::SetInt(PrefKeys::Controls, index);
}

// Does nothing, and logs nothing, when the source or its clip is missing, so handlers can call it
// without a check of their own.
void MainMenu::Click() {
  AudioSource* click = btnClick.Get();
  // A click source switched off with the sounds stays silent.
  if (!click || !click->isActiveAndEnabled() || !click->clip()) return;
  click->Play();
}

void MainMenu::BtnClickSound() { Click(); }

// --- Main panel, settings, exit ------------------------------------------------

void MainMenu::Play() {
  Click();
  // The store objects are on show together with the main panel, so leaving it hides them;
  // mode_back shows them again.
  UiSwitch::Hide(store_assets);
  UiSwitch::Hide(store_camera);
  UiSwitch::Hide(menu);
  UiSwitch::Show(modePannel);
}

void MainMenu::SettingPanelShow() {
  Click();
  // Showing this panel is also what makes Update start storing the slider values.
  UiSwitch::Show(settingsPanel);
  UiSwitch::Hide(menu);
}

void MainMenu::closeSettingPanel() {
  UiSwitch::Hide(settingsPanel);
  UiSwitch::Show(menu);
  Click();
  // Shows the ad loading panel directly on every close, without going through the counter that
  // show_ads uses.
  show_loadingfor_ads();
}

void MainMenu::exit() {
  Click();
  // Only asks for confirmation: Yes quits, and No brings the menu back.
  UiSwitch::Show(exitPanel);
  UiSwitch::Hide(menu);
}

void MainMenu::No() {
  Click();
  UiSwitch::Hide(exitPanel);
  UiSwitch::Show(menu);
}

void MainMenu::Yes() {
  Click();
  Device::Installed().Quit();
}

// --- Vehicle screen and the way into the level -----------------------------------

void MainMenu::stor_back() {
  // Going back to the levels gives up a trial, so the flag is cleared before another level is
  // chosen.
  PrefStore::SetInt(PrefKeys::DummyLevel, 0);
  Click();
  UiSwitch::Hide(store_assets);
  UiSwitch::Hide(store_camera);
  UiSwitch::Hide(store);
  UiSwitch::Show(levels);
  show_ads();
}

void MainMenu::store_race() {
  Click();
  UiSwitch::Hide(store_assets);
  UiSwitch::Hide(store_camera);
  UiSwitch::Hide(store);
  moveToGamePlay();
}

// Removes the store objects for good instead of hiding them, so this menu cannot show its vehicle
// screen again afterwards. No scene is loaded in this method; it ends by showing the loading
// object.
void MainMenu::moveToGamePlay() {
  if (GameObject* assets = store_assets.Get()) engine().Destroy(assets);
  if (GameObject* camera = store_camera.Get()) engine().Destroy(camera);
  Click();
  UiSwitch::Show(loading);
}

// Shared by the play button of the level panel and the timer that ends a trial's popup, so both
// arrive at the same vehicle screen.
void MainMenu::OpenVehicleScreen() {
  UiSwitch::Show(store_assets);
  UiSwitch::Show(store_camera);
  UiSwitch::Hide(levels);
  UiSwitch::Show(store);
}

// --- Mini-games, coin videos, ad breaks --------------------------------------------

void MainMenu::open_spin_panel() { UiSwitch::Show(spin_panel); }
void MainMenu::close_spin_panel() { UiSwitch::Hide(spin_panel); }
void MainMenu::open_lottery_panel() { UiSwitch::Show(lottery_panel); }
void MainMenu::close_lottery_panel() { UiSwitch::Hide(lottery_panel); }
void MainMenu::open_daily_reward() { UiSwitch::Show(dailyRewardPanel); }

void MainMenu::showWatchVideoPanel() {
  Click();
  UiSwitch::Show(watchVideoPanel);
}

void MainMenu::closeWatchVideoPanel() {
  Click();
  UiSwitch::Hide(watchVideoPanel);
}

void MainMenu::show_loadingfor_ads() { UiSwitch::Show(Loading_ForADs); }

// Hands the panel to the counter as a callback, so it appears when the counter runs that callback
// and not simply because a back button was pressed.
void MainMenu::show_ads() {
  ProgressRules::AdBreakCounter([this] { show_loadingfor_ads(); });
}

// Without a controller the callback is dropped and nothing is granted. Otherwise it is moved on to
// the controller, so `onReward` must not be used after the call.
void MainMenu::AskForReward(Action onReward) {
  AllAdsController* ads = AllAdsController::instance.Get();
  if (!ads) {
    Log::Error("MainMenu on '" + gameObject()->name() + "': no placement controller; no video can be asked for");
    return;
  }
  ads->ShowRewarded(std::move(onReward));
}

void MainMenu::watchRewardVideo() {
  Click();
  // Owed once earned: paid here, or by the next menu's grant when this menu is gone.
  AskForReward([self = Ref<MainMenu>(this)] {
    // Raised before the menu is looked up, so the reward stays on record if the menu is gone. The
    // callback holds a Ref and not a bare `this` for the same reason: it has to find out whether
    // the menu still exists.
    addreward = true;
    MainMenu* m = self.Get();
    if (!m) return;
    // Lowered before paying, so the same reward is not still marked as owed once the coins are
    // added.
    addreward = false;
    m->give_cash();
  });
}

void MainMenu::five_k_watchRewardVideo() { watchRewardVideo(); }

// Adds the coins to the stored balance first and refreshes the labels after, since update_earnings
// reads the balance back from the store.
void MainMenu::give_cash() {
  PrefStore::SetInt(PrefKeys::TotalEarning, PrefStore::GetInt(PrefKeys::TotalEarning) + kCoinVideoReward);
  update_earnings();
  UiSwitch::Show(rewarded_popup);
  engine().clock().SetTimeScale(1.0f);
  // A second reward while the popup is still up starts its time again, so the earlier timer cannot
  // hide it too soon.
  CancelInvoke(kRewardPopupTimer);
  Invoke(kRewardPopupTimer, kPopupSeconds, [this] { UiSwitch::Hide(rewarded_popup); });
}

// Adds its own amount, kFivekReward, and shows no popup, unlike give_cash.
void MainMenu::Fivekad() {
  PrefStore::SetInt(PrefKeys::TotalEarning, PrefStore::GetInt(PrefKeys::TotalEarning) + kFivekReward);
  update_earnings();
}

// Labels are not polled, so code in this class that changes the stored balance calls this
// afterwards. The balance is read once, which keeps the labels and earningsText_ in agreement.
// Empty label references are skipped.
void MainMenu::update_earnings() {
  const std::string balance = std::to_string(PrefStore::GetInt(PrefKeys::TotalEarning));
  earningsText_ = balance;
  for (const Ref<Text>& label : earnings) {
    if (Text* t = label.Get()) t->text = balance;
  }
}

// --- Links ---------------------------------------------------------------------

void MainMenu::OpenUrl(const std::string& url, const char* what) {
  // An address that was not filled in is reported under the name in `what` and never reaches the
  // device.
  if (url.empty()) {
    Log::Error("MainMenu on '" + gameObject()->name() + "': no address for " + what);
    return;
  }
  Device::Installed().OpenUrl(url);
}

void MainMenu::rateUs() {
  Click();
  OpenUrl(rateUsUrl, "rateUs");
}

void MainMenu::moreApps() {
  Click();
  OpenUrl(moreAppsUrl, "moreApps");
}

void MainMenu::privacy_policy() { OpenUrl(privacyPolicyUrl, "privacy_policy"); }

void MainMenu::taxi_link() {
  OpenUrl(taxiUrl, "taxi_link");
  Click();
}

void MainMenu::parking_link() {
  OpenUrl(parkingUrl, "parking_link");
  Click();
}

void MainMenu::shooting_link() {
  OpenUrl(shootingUrl, "shooting_link");
  Click();
}

void MainMenu::speed_link() {
  OpenUrl(speedUrl, "speed_link");
  Click();
}

void MainMenu::drift_link() {
  OpenUrl(driftUrl, "drift_link");
  Click();
}

// --- Mode and day-or-night panels ------------------------------------------------

void MainMenu::ShowModeOpenState() {
  // Only a stored 1 changes anything; with another value the second mode keeps the look the scene
  // gave it. Start stores 1 before calling this.
  if (PrefStore::GetInt(PrefKeys::ModeLock) != 1) return;
  GameObject* button = ObjectOf(mode2);
  UiSwitch::SetChildShown(button, kMode2OpenLook, true);
  UiSwitch::SetChildShown(button, kMode2LockedLook, false);
  if (Button* b = mode2.Get()) b->interactable = true;
}

// Takes 0 for mega and 1 for impossible. The number is checked before anything changes, so a bad
// one leaves the highlight, the stored mode and the play button as they were.
void MainMenu::selectMode(int mode) {
  if (mode != 0 && mode != 1) {
    Log::Error("MainMenu on '" + gameObject()->name() + "': no mode " + std::to_string(mode));
    return;
  }
  GameObject* megaHighlight = UiSwitch::Child(ObjectOf(mode1), kMode1Highlight);
  GameObject* impossibleHighlight = UiSwitch::Child(ObjectOf(mode2), kMode2Highlight);
  // Both highlights are looked up first and may be null; a missing one is skipped below while the
  // mode is still stored.
  GameObject* shown = mode != 0 ? impossibleHighlight : megaHighlight;
  GameObject* hidden = mode != 0 ? megaHighlight : impossibleHighlight;
  if (shown) shown->SetActive(true);
  if (hidden) hidden->SetActive(false);
  // This key decides which level list select_mode, levelSelected and hide_animation_levels work on
  // later.
  PrefStore::SetInt(PrefKeys::Mode, mode);
  _HighlighterLevelSelection = shown;
  UiSwitch::Show(playbtnmodes);
  Click();
}

void MainMenu::ModeSelection_PlayButton() {
  UiSwitch::Hide(modePannel);
  UiSwitch::Show(DayNight_Panel);
  show_loadingfor_ads();
}

void MainMenu::mode_back() {
  Click();
  UiSwitch::Hide(modePannel);
  UiSwitch::Show(menu);
  UiSwitch::Show(store_assets);
  UiSwitch::Show(store_camera);
  // Play button and highlights are taken away so the panel shows no choice when it opens again.
  // The stored mode itself is not changed.
  UiSwitch::Hide(playbtnmodes);
  UiSwitch::SetChildShown(ObjectOf(mode1), kMode1Highlight, false);
  UiSwitch::SetChildShown(ObjectOf(mode2), kMode2Highlight, false);
  show_ads();
}

// The option is kept in the static DayNight_ and not in the store. One highlighter object serves
// whatever option is passed.
void MainMenu::DayNight_ModeSelect(int option) {
  DayNight_ = option;
  UiSwitch::Show(DayNightPanel_Highlighter);
  _HighlighterLevelSelection = DayNightPanel_Highlighter;
  UiSwitch::Show(DayNightPanel_PlayButton);
}

// Picks no mode, whatever the name suggests: it reads the one selectMode stored and shows the
// matching level list. Any value other than 0 counts as impossible. The two lists are switched
// before the panel around them appears.
void MainMenu::select_mode() {
  Click();
  const bool impossible = PrefStore::GetInt(PrefKeys::Mode) != 0;
  UiSwitch::SetShown(Levels_impossible, impossible);
  UiSwitch::SetShown(Levels_Mega, !impossible);
  UiSwitch::Hide(DayNight_Panel);
  UiSwitch::Show(levels);
}

void MainMenu::DayNight_Back() {
  UiSwitch::Hide(DayNight_Panel);
  UiSwitch::Show(modePannel);
  show_ads();
}

// --- Level panel -------------------------------------------------------------------

void MainMenu::SetUpLevelPanel() {
  // Opens each list at the set holding the next level. With progress 19 the next level is 20,
  // which lies in set 2 (levels 17 to 24).
  set_no = LevelButtons::SetForProgress(PrefStore::GetInt(PrefKeys::LevelsCompleted));
  Imp_set_no = LevelButtons::SetForProgress(PrefStore::GetInt(PrefKeys::LevelsCompleted2));
  RefreshMegaArrows();
  RefreshImpossibleArrows();
  // Set, like the set numbers above and the progress below, before the loop can build a list:
  // LevelButtonsBuilt returns at once without this flag and reads the other values.
  levelPanelSetUp_ = true;
  // A snapshot by mode number, 0 mega and 1 impossible, so a list built later shows the progress
  // the menu opened with.
  levelProgressShown_[0] = PrefStore::GetInt(PrefKeys::LevelsCompleted);
  levelProgressShown_[1] = PrefStore::GetInt(PrefKeys::LevelsCompleted2);
  for (const int mode : {0, 1}) {
    const Ref<GameObject>& root = mode == 0 ? Levels_Mega : Levels_impossible;
    const GameObject* pending = root.Get();
    if (pending && pending->ContentPending()) {
      // A list waits for the level panel unless its progress is past what a
      // list holds: then the error about it is logged now, as the menu opens.
      if (levelProgressShown_[mode] < LevelButtons::kLevelsPerList) continue;
      BuildLevelButtons(mode);  // shows the progress
      continue;
    }
    // Reached when the content is not pending, or when there is no root object to ask.
    LevelButtons::ShowProgress(mode == 0 ? Mega_levels : Impossible_levels, levelProgressShown_[mode],
                               mode == 0 ? "Mega_levels" : "Impossible_levels");
  }
}

// A list can still be waiting for its content, so handlers that use its buttons call this first.
// Nothing happens when the root object is not set.
void MainMenu::BuildLevelButtons(int mode) {
  if (GameObject* root = (mode == 0 ? Levels_Mega : Levels_impossible).Get()) root->BuildContent();
}

void MainMenu::LevelButtonsBuilt(int mode) {
  if (!levelPanelSetUp_) return;  // Start sets them up
  const std::vector<Ref<GameObject>>& sets = mode == 0 ? Mega_levels_set : Impossible_levels_set;
  // The arrows were refreshed before this content was built, so the choice of visible set is
  // applied again to the set objects.
  const int current = mode == 0 ? set_no : Imp_set_no;
  for (int s = 0; s < static_cast<int>(sets.size()); ++s)
    UiSwitch::SetShown(sets[static_cast<size_t>(s)], s == current);
  LevelButtons::ShowProgress(mode == 0 ? Mega_levels : Impossible_levels, levelProgressShown_[mode],
                             mode == 0 ? "Mega_levels" : "Impossible_levels");
}

// The clamped number is written back, which lets the arrow handlers step without a check: left
// from 0 gives -1 and returns to 0, right from 6 gives 7 and returns to 6.
void MainMenu::RefreshMegaArrows() {
  set_no = LevelButtons::RefreshArrows(set_no, Mega_left_errow, Mega_right_errow, Mega_levels_set);
}

void MainMenu::RefreshImpossibleArrows() {
  Imp_set_no = LevelButtons::RefreshArrows(Imp_set_no, Imp_left_errow, Imp_right_errow, Impossible_levels_set);
}

void MainMenu::left_mega() {
  --set_no;
  RefreshMegaArrows();
}

void MainMenu::right_mega() {
  ++set_no;
  RefreshMegaArrows();
}

// The impossible list has a set number of its own, so paging here does not move the mega list.
void MainMenu::left_Impossible() {
  --Imp_set_no;
  RefreshImpossibleArrows();
}

void MainMenu::right_Impossible() {
  ++Imp_set_no;
  RefreshImpossibleArrows();
}

void MainMenu::levelSelected(int levelNumber) {
  if (levelNumber < 1) {
    Log::Error("MainMenu on '" + gameObject()->name() + "': no level " + std::to_string(levelNumber));
    return;
  }
  // An ordinary choice ends a trial that may have been granted before.
  PrefStore::SetInt(PrefKeys::DummyLevel, 0);
  // Stored before the lock is checked, and so for a locked level too: unlock_selected_level reads
  // this key to know which level to offer as a trial.
  PrefStore::SetInt(PrefKeys::SelectedLevelNumber, levelNumber);
  const bool impossible = PrefStore::GetInt(PrefKeys::Mode) != 0;
  const int progress = PrefStore::GetInt(impossible ? PrefKeys::LevelsCompleted2 : PrefKeys::LevelsCompleted);
  // The list must be built before its buttons are searched for a highlight.
  BuildLevelButtons(impossible ? 1 : 0);
  const std::vector<Ref<Button>>& list = impossible ? Impossible_levels : Mega_levels;
  // A level is open when the one before it is completed. With progress 5, level 6 gives 5 < 5 and
  // is open, while level 7 gives 5 < 6 and is locked.
  if (progress < levelNumber - 1) {
    // Only the mega-ramp list drops its highlights for a locked choice.
    if (!impossible) LevelButtons::ClearHighlights(list, progress);
    // A locked choice shows no play button, also when an open one showed it before.
    UiSwitch::Hide(PlayButton);
    UiSwitch::Show(impossible ? level_isLocked_popup_impossible : level_isLocked_popup);
  } else {
    // Null means the list has no button for this level. The remembered highlighter then stays as
    // it was, and the play button is still shown.
    if (GameObject* highlight = LevelButtons::Highlight(list, levelNumber, progress)) {
      _HighlighterLevelSelection = highlight;
    }
    UiSwitch::Show(PlayButton);
  }
  Click();
}

void MainMenu::LevelSelected_PlayButton() {
  UiSwitch::Hide(level_isLocked_popup);
  OpenVehicleScreen();
  show_loadingfor_ads();
}

// Closes the popups of both modes, so the caller need not know which one levelSelected opened.
void MainMenu::close_levels_popups() {
  UiSwitch::Hide(level_isLocked_popup);
  UiSwitch::Hide(level_isLocked_popup_impossible);
}

void MainMenu::levels_back() {
  Click();
  UiSwitch::Hide(levels);
  UiSwitch::Show(DayNight_Panel);
  show_ads();
}

void MainMenu::unlock_this_level(int levelNumber) {
  if (levelNumber < 1) {
    Log::Error("MainMenu on '" + gameObject()->name() + "': no level " + std::to_string(levelNumber) + " to try");
    return;
  }
  Click();
  // Kept under its own key until the video has been earned, so asking for a trial does not change
  // the selected level by itself.
  PrefStore::SetInt(PrefKeys::DummyLevelNumber, levelNumber);
  // Owed once earned: opened here, or by the next menu's grant when this menu is gone.
  AskForReward([self = Ref<MainMenu>(this)] {
    // Follows the same order as the coin video: mark the trial as owed, look for the menu, then
    // clear the mark just before granting it.
    unlock_level = true;
    MainMenu* m = self.Get();
    if (!m) return;
    unlock_level = false;
    m->LevelTrialReward();
  });
}

void MainMenu::unlock_selected_level() { unlock_this_level(PrefStore::GetInt(PrefKeys::SelectedLevelNumber)); }

// Turns the waiting level into the selected one and marks it as a trial. Both keys are written at
// once, before the popup's time is up, so they are in place when the vehicle screen opens.
void MainMenu::LevelTrialReward() {
  PrefStore::SetInt(PrefKeys::DummyLevel, 1);
  PrefStore::SetInt(PrefKeys::SelectedLevelNumber, PrefStore::GetInt(PrefKeys::DummyLevelNumber));
  UiSwitch::Show(level_try_popup);
  engine().clock().SetTimeScale(1.0f);
  // A repeated grant starts the wait again, so the vehicle screen opens once, kPopupSeconds after
  // the latest one.
  CancelInvoke(kLevelTrialTimer);
  Invoke(kLevelTrialTimer, kPopupSeconds, [this] {
    // The vehicle screen is opened before the popup is hidden, so the level panel is not uncovered
    // in between.
    OpenVehicleScreen();
    UiSwitch::Hide(level_try_popup);
  });
}

void MainMenu::hide_animation_levels() {
  const bool impossible = PrefStore::GetInt(PrefKeys::Mode) != 0;
  // Built first, so that StopMarks works on the buttons of the stored mode's list and not on one
  // still waiting for its content.
  BuildLevelButtons(impossible ? 1 : 0);
  LevelButtons::StopMarks(impossible ? Impossible_levels : Mega_levels);
  UiSwitch::Hide(PlayButton);
}

void MainMenu::show_animation_levels() { hide_animation_levels(); }

}  // namespace stunt
