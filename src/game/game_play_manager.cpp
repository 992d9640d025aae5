/*
 * Runs one gameplay scene, from placing the vehicle to handing over to the loading panel. Start
 * reads the chosen level and vehicle from PrefStore, and a countdown of camera shots ends in
 * EndCountdown, which brings up the driving HUD. A win goes from LevelComplete through the
 * doubling panel, the multiplier needle and the vehicle offer to the result buttons; a failure
 * goes straight to its panel. Delayed steps are started by name through Invoke, using names
 * registered in GetBindings. Rewards earned in a video can outlive the scene, so some of that
 * state sits in static flags.
 */
#include "game/game_play_manager.h"

#include <cmath>
#include <string>

#include "ad_policy/all_ads_controller.h"
#include "analytics/analytics.h"
#include "game/complete_fail.h"
#include "game/nos_holder.h"
#include "media/audio_clip_player.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/packages/follow_camera.h"
#include "platform/packages/motion_blur.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_inputs.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "progress/progress_rules.h"

namespace stunt {

// These are static, so their values carry over from one gameplay scene to the next. Start clears
// those that belong to a single run.
Ref<GamePlayManager> GamePlayManager::instance;
bool GamePlayManager::isLevelComplete = false;
bool GamePlayManager::isLevelFailed = false;
bool GamePlayManager::revive_ad = false;
bool GamePlayManager::reward_double = false;
bool GamePlayManager::skip_level = false;
bool GamePlayManager::free_car = false;
int GamePlayManager::reward_double_earning = 0;
bool GamePlayManager::loadingnext = false;
bool GamePlayManager::loadingHome = false;

namespace {

// Registered during static initialisation, this puts each static above back to its initial value.
// A static added to the class needs a line here too, or it keeps its old value through a reset.
const bool kResetFlags = ResetRegistry::Add([] {
  GamePlayManager::instance.Reset();
  GamePlayManager::isLevelComplete = false;
  GamePlayManager::isLevelFailed = false;
  GamePlayManager::revive_ad = false;
  GamePlayManager::reward_double = false;
  GamePlayManager::skip_level = false;
  GamePlayManager::free_car = false;
  GamePlayManager::reward_double_earning = 0;
  GamePlayManager::loadingnext = false;
  GamePlayManager::loadingHome = false;
});

constexpr const char* kMusicPlayerTag = "media";
constexpr const char* kFlashState = "Flash";
constexpr double kButtonTouchSeconds = 0.5;
constexpr double kRespawnDelay = 0.1;
constexpr double kRespawnFreezeSeconds = 0.7;
constexpr double kRespawnSettleSeconds = 0.8;
constexpr double kFlashSeconds = 0.2;
// The camera comes back to a checkpoint this far behind it in depth.
constexpr float kRespawnCameraBack = 0.5f;

// Coins of a win, inclusive ranges; mode 0 pays more from this level on.
constexpr int kWinCoinsMin = 100;
// The maximum is itself a possible win, so callers pass it plus one to Range, whose upper bound is
// exclusive.
constexpr int kWinCoinsMax = 300;
constexpr int kLateWinCoinsMin = 150;
constexpr int kLateWinCoinsMax = 400;
constexpr int kFirstLateLevel = 25;

constexpr double kPopupSeconds = 3.0;
constexpr double kNeedleStep = 0.01;
constexpr double kXmultiDeclineDelay = 4.5;
constexpr double kOfferDeclineDelay = 2.5;
constexpr double kWinButtonsDelay = 3.0;
constexpr double kFailButtonsDelay = 2.5;
constexpr double kCoinsAddedSeconds = 2.0;

// Gives null for an index outside the list as well as for an empty reference. Callers can
// therefore pass a stored or computed index unchecked, because Show and CopyPose skip null.
GameObject* At(const std::vector<Ref<GameObject>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)].Get();
}

void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}

// Takes the raw pointers that At, CurrentCar and CurrentLevelObject return; null is skipped.
void Show(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void ShowAll(const std::vector<Ref<GameObject>>& list, bool shown) {
  for (const Ref<GameObject>& ref : list) Show(ref, shown);
}

// Shows element `index` and hides the others; an index outside the list hides them all.
void Highlight(const std::vector<Ref<GameObject>>& list, int index) {
  for (size_t i = 0; i < list.size(); ++i) Show(list[i], static_cast<int>(i) == index);
}

// Copies position and rotation but not scale, and does nothing when either side is missing.
void CopyPose(GameObject* object, const GameObject* marker) {
  if (!object || !marker) return;
  object->transform().SetPosition(marker->transform().Position());
  object->transform().SetRotation(marker->transform().Rotation());
}

// A kinematic body is not moved by forces or gravity, which holds a respawned car on its marker
// until it is released.
void SetFrozen(GameObject* car, bool frozen) {
  if (!car) return;
  if (Rigidbody* body = car->GetComponent<Rigidbody>()) body->SetKinematic(frozen);
}

// Mode numbers are one higher in the event names than in the store: mode 0 logs "mode1_lvl" and
// every other mode "mode2_lvl". Level 7 won in mode 0 becomes "mode1_lvl7_win".
std::string LevelEventPrefix() { return PrefStore::GetInt(PrefKeys::Mode) == 0 ? "mode1_lvl" : "mode2_lvl"; }

// The balance lives in PrefStore, not in a member, so a label on screen stays at the old total
// until ShowEarnings or SetText is called after this.
void AddCoins(int coins) {
  PrefStore::SetInt(PrefKeys::TotalEarning, PrefStore::GetInt(PrefKeys::TotalEarning) + coins);
}

void SetText(const Ref<Text>& label, int value) {
  if (Text* text = label.Get()) text->text = std::to_string(value);
}

// The needle's multiplier bucket: 0 for 0..10, then one per ten up to 6 for 61..70.
int NeedleBucket(int value) {
  if (value <= 10) return 0;
  const int bucket = (value - 1) / 10;
  // Subtracting one keeps each full ten in the lower bucket: 20 gives 19 / 10 = 1, while 21 gives
  // 20 / 10 = 2. Values past the last mark stay in the last bucket.
  return bucket > GamePlayManager::kMultiplierMarks - 1 ? GamePlayManager::kMultiplierMarks - 1 : bucket;
}

}  // namespace

const ClassBindings* GamePlayManager::GetBindings() const {
  // Built on the first call and shared by all instances. The strings passed to Invoke,
  // InvokeRepeating, CancelInvoke and IsInvoking in this class match Op names here, so renaming a
  // delayed method means changing both places.
  static const ClassBindings bindings =
      ClassBindings("GamePlayManager")
          .Op("Pause", &GamePlayManager::Pause)
          .Op("Resume", &GamePlayManager::Resume)
          .Op("setting_control", &GamePlayManager::setting_control)
          .Op("hide_controls", &GamePlayManager::hide_controls)
          .Op("SetMobileController", &GamePlayManager::SetMobileController)
          .Op("VolumeOn", &GamePlayManager::VolumeOn)
          .Op("VolumeOf", &GamePlayManager::VolumeOf)
          .Op("MusicOn", &GamePlayManager::MusicOn)
          .Op("MusicOff", &GamePlayManager::MusicOff)
          .Op("NosDown", &GamePlayManager::NosDown)
          .Op("NosUp", &GamePlayManager::NosUp)
          .Op("respawnCar", &GamePlayManager::respawnCar)
          .Op("skipCounterScene", &GamePlayManager::skipCounterScene)
          .Op("Restart", &GamePlayManager::Restart)
          .Op("mainMenu", &GamePlayManager::mainMenu)
          .Op("Next", &GamePlayManager::Next)
          .Op("next_onbutton_new", &GamePlayManager::next_onbutton_new)
          .Op("show_loadingfor_ads", &GamePlayManager::show_loadingfor_ads)
          .Op("VehicleSpawn", &GamePlayManager::VehicleSpawn)
          .Op("GamePlaySpawn_Button", &GamePlayManager::GamePlaySpawn_Button)
          .Op("ShowCameraFlash", &GamePlayManager::ShowCameraFlash)
          .Op("set_rendom_vehicle_for_level_win", &GamePlayManager::set_rendom_vehicle_for_level_win)
          .Op("gift_box_timer", &GamePlayManager::gift_box_timer)
          .Op("show_gift_box", &GamePlayManager::show_gift_box)
          .Op("release_button_touch", &GamePlayManager::release_button_touch)
          .Op("respawn_vehicle", &GamePlayManager::respawn_vehicle)
          .Op("unfreeze_vehicle", &GamePlayManager::unfreeze_vehicle)
          .Op("respawn_finished", &GamePlayManager::respawn_finished)
          .Op("hide_camera_flash", &GamePlayManager::hide_camera_flash)
          .Op("LevelComplete", &GamePlayManager::LevelComplete)
          .Op("levelFailed", &GamePlayManager::levelFailed)
          .Op("double_coins_videonew", &GamePlayManager::double_coins_videonew)
          .Op("double_reward", &GamePlayManager::double_reward)
          .Op("close_ads_panel", &GamePlayManager::close_ads_panel)
          .Op("x_multi_video", &GamePlayManager::x_multi_video)
          .Op("cancel_xmulti_invokes", &GamePlayManager::cancel_xmulti_invokes)
          .Op("close_xmulti", &GamePlayManager::close_xmulti)
          .Op("get_rewarded_car", &GamePlayManager::get_rewarded_car)
          .Op("leftbtn", &GamePlayManager::leftbtn)
          .Op("Rightbtn", &GamePlayManager::Rightbtn)
          .Op("close_popup", &GamePlayManager::close_popup)
          .Op("cars_popup", &GamePlayManager::cars_popup)
          .Op("revive_panel_video_button", &GamePlayManager::revive_panel_video_button)
          .Op("no_thanks_on_revive", &GamePlayManager::no_thanks_on_revive)
          .Op("skip_this_level", &GamePlayManager::skip_this_level)
          .Op("watchRewardVideo", &GamePlayManager::watchRewardVideo)
          .Op("open_xmulti", &GamePlayManager::open_xmulti)
          .Op("move_needle", &GamePlayManager::move_needle)
          .Op("after_double_coins", &GamePlayManager::after_double_coins)
          .Op("after_xmulti", &GamePlayManager::after_xmulti)
          .Op("show_nothanks_xmulti", &GamePlayManager::show_nothanks_xmulti)
          .Op("show_nothanks_offer", &GamePlayManager::show_nothanks_offer)
          .Op("show_result_buttons", &GamePlayManager::show_result_buttons)
          .Op("after_revive", &GamePlayManager::after_revive)
          .Op("after_skip_level", &GamePlayManager::after_skip_level)
          .Op("hide_coins_aded", &GamePlayManager::hide_coins_aded)
          .Field("_camera", &GamePlayManager::_camera)
          .Field("counterPanelStart", &GamePlayManager::counterPanelStart)
          .Field("allcharsStart", &GamePlayManager::allcharsStart)
          .Field("particlestartcarpos", &GamePlayManager::particlestartcarpos)
          .Field("blank_screen", &GamePlayManager::blank_screen)
          .Field("skipbuttonf", &GamePlayManager::skipbuttonf)
          .Field("gameplay", &GamePlayManager::gameplay)
          .Field("rightbuttoncontrol", &GamePlayManager::rightbuttoncontrol)
          .Field("levelNum", &GamePlayManager::levelNum)
          .Field("levelPausePanel", &GamePlayManager::levelPausePanel)
          .Field("setting_panel", &GamePlayManager::setting_panel)
          .Field("loadingPanel", &GamePlayManager::loadingPanel)
          .Field("LoadingPanel_ADs", &GamePlayManager::LoadingPanel_ADs)
          .Field("master_volume", &GamePlayManager::master_volume)
          .Field("music_volume", &GamePlayManager::music_volume)
          .Field("audioGPf", &GamePlayManager::audioGPf)
          .Field("mediaPlayer", &GamePlayManager::mediaPlayer)
          .Field("nosParticle", &GamePlayManager::nosParticle)
          .Field("cameraFlash", &GamePlayManager::cameraFlash)
          .Field("respawnButton", &GamePlayManager::respawnButton)
          .Field("respawn_count", &GamePlayManager::respawn_count)
          .Field("respawn_text", &GamePlayManager::respawn_text)
          .Field("respawn_ad", &GamePlayManager::respawn_ad)
          .Field("skip_level_button", &GamePlayManager::skip_level_button)
          .Field("Gift_box", &GamePlayManager::Gift_box)
          .Field("currentLevel", &GamePlayManager::currentLevel)
          .Field("carIndex", &GamePlayManager::carIndex)
          .Field("rccCar", &GamePlayManager::rccCar)
          .Field("checkpointTransform", &GamePlayManager::checkpointTransform)
          .Field("earning", &GamePlayManager::earning)
          .Field("give_car", &GamePlayManager::give_car)
          .Field("respawn_counter", &GamePlayManager::respawn_counter)
          .Field("isbuttontouched", &GamePlayManager::isbuttontouched)
          .Field("CarSpawn_Bool", &GamePlayManager::CarSpawn_Bool)
          .Field("current_earning", &GamePlayManager::current_earning)
          .Field("total_earning", &GamePlayManager::total_earning)
          .Field("ads_panel", &GamePlayManager::ads_panel)
          .Field("double_rewared_popup", &GamePlayManager::double_rewared_popup)
          .Field("doubleButton", &GamePlayManager::doubleButton)
          .Field("doubleRewardButton", &GamePlayManager::doubleRewardButton)
          .Field("xmulty_popup", &GamePlayManager::xmulty_popup)
          .Field("X_slider", &GamePlayManager::X_slider)
          .Field("multy_text", &GamePlayManager::multy_text)
          .Field("multy_text1", &GamePlayManager::multy_text1)
          .Field("nothanks_on_xmulti", &GamePlayManager::nothanks_on_xmulti)
          .Field("xmult_rewarded_popup", &GamePlayManager::xmult_rewarded_popup)
          .Field("multiplyButton", &GamePlayManager::multiplyButton)
          .Field("popup_car_offers", &GamePlayManager::popup_car_offers)
          .Field("left_btn", &GamePlayManager::left_btn)
          .Field("right_btn", &GamePlayManager::right_btn)
          .Field("nothanks_on_offer", &GamePlayManager::nothanks_on_offer)
          .Field("LevelCompletePanel", &GamePlayManager::LevelCompletePanel)
          .Field("win_btns", &GamePlayManager::win_btns)
          .Field("loose_btns", &GamePlayManager::loose_btns)
          .Field("levelFailPanel", &GamePlayManager::levelFailPanel)
          .Field("revive_panel", &GamePlayManager::revive_panel)
          .Field("revived_popup", &GamePlayManager::revived_popup)
          .Field("level_skipped_popup", &GamePlayManager::level_skipped_popup)
          .Field("coins_aded", &GamePlayManager::coins_aded)
          .Field("X_multy", &GamePlayManager::X_multy)
          .Field("x_value", &GamePlayManager::x_value)
          .Field("rewarded_cash", &GamePlayManager::rewarded_cash)
          .Field("car_no", &GamePlayManager::car_no)
          .FieldGetter("isLevelComplete", [](Component&) { return FieldValue(GamePlayManager::isLevelComplete); })
          .FieldGetter("isLevelFailed", [](Component&) { return FieldValue(GamePlayManager::isLevelFailed); })
          .FieldGetter("revive_ad", [](Component&) { return FieldValue(GamePlayManager::revive_ad); })
          .FieldGetter("reward_double", [](Component&) { return FieldValue(GamePlayManager::reward_double); })
          .FieldGetter("skip_level", [](Component&) { return FieldValue(GamePlayManager::skip_level); })
          .FieldGetter("free_car", [](Component&) { return FieldValue(GamePlayManager::free_car); })
          .FieldGetter("countdownRunning",
                       [](Component& c) { return FieldValue(static_cast<GamePlayManager&>(c).CountdownRunning()); })
          .Field("_levels", &GamePlayManager::_levels)
          .Field("_cars", &GamePlayManager::_cars)
          .Field("_cut_scenes_cars", &GamePlayManager::_cut_scenes_cars)
          .Field("_positionInEachLevel", &GamePlayManager::_positionInEachLevel)
          .Field("_cameraPosition", &GamePlayManager::_cameraPosition)
          .Field("activeTheFinishObjectCode", &GamePlayManager::activeTheFinishObjectCode)
          .Field("allTimerCount", &GamePlayManager::allTimerCount)
          .Field("camerasCount", &GamePlayManager::camerasCount)
          .Field("volumeGlow", &GamePlayManager::volumeGlow)
          .Field("musicglow", &GamePlayManager::musicglow)
          .Field("controls", &GamePlayManager::controls)
          .Field("offers_cars", &GamePlayManager::offers_cars)
          .Field("offers_cars1", &GamePlayManager::offers_cars1)
          .Field("CarSpawn_Event", &GamePlayManager::CarSpawn_Event)
          .Field("GamePlayButton_SpawnEvent", &GamePlayManager::GamePlayButton_SpawnEvent)
          .Field("X_values", &GamePlayManager::X_values);
  return &bindings;
}

// --- Start -------------------------------------------------------------------

void GamePlayManager::Awake() {
  isbuttontouched = false;
  CarSpawn_Bool = false;
  Device::Installed().SetMultiTouchEnabled(true);
  PrefStore::SetInt(PrefKeys::Tutorial, 1);
  // An instance that is already set is kept, so a second manager waking up does not replace the
  // first.
  if (!instance) instance = this;
}

void GamePlayManager::Start() {
  // These keys steer the ads around leaving a level. Restart, Next and the other exits set them
  // again, so each scene begins with them cleared.
  PrefStore::SetInt(PrefKeys::CloseAdsPanel, 0);
  PrefStore::SetInt(PrefKeys::UseFlooringId, 0);
  PrefStore::SetInt(PrefKeys::ShowAdsHere, 0);
  PrefStore::SetInt(PrefKeys::FromNext, 0);

  // Until another checkpoint is stored, a respawn goes back to the start position. With an empty
  // list this is null, and respawn_vehicle copes with that.
  checkpointTransform = At(_positionInEachLevel, 0);
  loadingHome = false;
  loadingnext = false;

  if (Text* count = respawn_count.Get()) count->text = std::to_string(respawn_counter);
  Show(respawn_text, false);
  Show(respawn_ad, true);

  // Being static, these still hold the last scene's result; a leftover true would make
  // LevelComplete or levelFailed return at once. reward_double, skip_level and free_car are left
  // alone here, since they can carry a reward earned after the previous scene was gone.
  isLevelComplete = false;
  isLevelFailed = false;
  revive_ad = false;
  earning = 0;
  Show(gameplay, false);

  currentLevel = PlayableLevel(PrefStore::GetInt(PrefKeys::SelectedLevelNumber));
  // The level the ad rules' level lists compare with: the one being played
  // (pause and fail), the next one after a win (the win rule subtracts one).
  PrefStore::SetInt(PrefKeys::Level, currentLevel);
  // A lent vehicle lasts for one start: the switch is turned off as it is read, so the next scene
  // goes back to SelectedVehicleIndex unless the vehicle is lent again.
  if (PrefStore::GetInt(PrefKeys::UseDummyCar) == 1) {
    PrefStore::SetInt(PrefKeys::UseDummyCar, 0);
    carIndex = PlayableVehicle(PrefStore::GetInt(PrefKeys::DummyCar));
  } else {
    carIndex = PlayableVehicle(PrefStore::GetInt(PrefKeys::SelectedVehicleIndex));
  }

  // Applied directly as well, because ApplyStoredSettings sets the music level only when the
  // slider exists.
  SetMusicVolume(PrefStore::GetFloat(PrefKeys::MusicVolume));
  ApplyStoredSettings();
  SetMobileController(PrefStore::GetInt(PrefKeys::Controls));

  ShowAll(_cut_scenes_cars, false);
  Log::Info("CURRENT LEVEL SELECTED--->>> : " + std::to_string(currentLevel));

  // Raised before the routine starts, since skipCounterScene ignores calls while it is false.
  countdownRunning_ = true;
  countdown_ = StartRoutine(Countdown());
  // The vehicle and level are put in place while the countdown is still running, so they are ready
  // when EndCountdown switches back to the driving camera.
  SpawnVehicle();
  LogLevelStart();
}

// Levels count from 1. In a scene with 30 levels, 0 plays level 1, 12 plays 12 and 31 plays 30.
// With no levels at all a positive number is returned unchanged, and CurrentLevelObject then gives
// null.
int GamePlayManager::PlayableLevel(int selected) {
  const int count = static_cast<int>(_levels.size());
  // A scene reached before any level was chosen (the tutorial on a first launch
  // reads 0) plays level 1, and the key follows so that the next level is 2.
  if (selected < 1) {
    Log::Warning("GamePlayManager: selectedLevelNumber " + std::to_string(selected) +
                 " is not a level; playing level 1");
    PrefStore::SetInt(PrefKeys::SelectedLevelNumber, 1);
    return 1;
  }
  // Unlike the case above, the stored key keeps its value here, so Next goes on counting from the
  // number that was selected.
  if (selected > count && count > 0) {
    Log::Error("GamePlayManager on '" + gameObject()->name() + "': level " + std::to_string(selected) +
               " is not in this scene (it has " + std::to_string(count) + "); playing level " + std::to_string(count));
    return count;
  }
  return selected;
}

// Vehicles count from 0, unlike levels. A bad index falls back to 0, and with an empty list
// CurrentCar then gives null, which its users skip.
int GamePlayManager::PlayableVehicle(int index) const {
  if (index >= 0 && index < static_cast<int>(_cars.size())) return index;
  Log::Error("GamePlayManager on '" + gameObject()->name() + "': vehicle " + std::to_string(index) +
             " is not in this scene; driving vehicle 0");
  return 0;
}

void GamePlayManager::LogLevelStart() {
  std::string event = LevelEventPrefix() + std::to_string(currentLevel);
  // A non-zero DummyLevel marks a level opened through a video. It gets its own event name and no
  // skip button.
  if (PrefStore::GetInt(PrefKeys::DummyLevel) != 0) {
    event += "_start_from_video";
    Show(skip_level_button, false);
  } else {
    event += "_start";
  }
  Analytics::LogEvent(event);
  // Vehicles are numbered from 1 in the events, so carIndex 0 logs "car1_selected".
  Analytics::LogEvent("car" + std::to_string(carIndex + 1) + "_selected");
}

void GamePlayManager::ApplyStoredSettings() {
  ShowAll(volumeGlow, false);
  if (Slider* master = master_volume.Get()) master->SetValue(PrefStore::GetFloat(PrefKeys::MasterVolume));
  // The stored switch is reversed: 0 means sound on and lights glow 0, 1 means muted and lights
  // glow 1. Any other value leaves both dark. Music below works the same way.
  const int volume = PrefStore::GetInt(PrefKeys::Volume);
  if (volume == 0) Show(At(volumeGlow, 0), true);
  if (volume == 1) Show(At(volumeGlow, 1), true);
  if (Slider* music = music_volume.Get()) {
    music->SetValue(PrefStore::GetFloat(PrefKeys::MusicVolume));
    // The level is read back from the slider, so what plays matches what the slider shows.
    SetMusicVolume(music->value());
  }
  ShowAll(musicglow, false);
  const int musicOff = PrefStore::GetInt(PrefKeys::Music);
  if (musicOff == 0) Show(At(musicglow, 0), true);
  if (musicOff == 1) Show(At(musicglow, 1), true);
}

// Used for the first spawn and again when GrantOfferedVehicle swaps the car. It works on
// CurrentCar, so carIndex must be final before the call.
void GamePlayManager::PlaceVehicleAtStart() {
  GameObject* camera = _camera.Get();
  GameObject* car = CurrentCar();
  CopyPose(camera, At(_cameraPosition, 0));
  CopyPose(car, At(_positionInEachLevel, 0));
  Show(car, true);
  Show(camera, true);
  if (FollowCamera* follow = camera ? camera->GetComponent<FollowCamera>() : nullptr) {
    follow->SetEnabled(true);
    follow->target = car;
  }
  // Nitro and respawn work through this cached controller. It has to follow each change of
  // carIndex, or they would act on the car that was just hidden.
  rccCar = car ? car->GetComponent<VehicleController>() : nullptr;
}

void GamePlayManager::SpawnVehicle() {
  PlaceVehicleAtStart();
  Show(CurrentLevelObject(), true);
  if (GameObject* label = levelNum.Get(); label && label->ChildCount() > 0) {
    if (Text* text = label->Child(0)->GetComponent<Text>()) text->text = "LEVEL : " + std::to_string(currentLevel);
  }
  // Draws the vehicle to offer now, long before the win panels that show it are opened.
  set_rendom_vehicle_for_level_win();
}

// Level numbers start at 1 and the list at 0, so level 1 is element 0.
GameObject* GamePlayManager::CurrentLevelObject() const { return At(_levels, currentLevel - 1); }

GameObject* GamePlayManager::CurrentCar() const { return At(_cars, carIndex); }

// --- Countdown -----------------------------------------------------------------

void GamePlayManager::ShowCountdownStep(int index) {
  // Timer picture and camera share one index, so each countdown step shows a matching pair and
  // hides the other steps.
  Highlight(allTimerCount, index);
  Highlight(camerasCount, index);
}

void GamePlayManager::SetParticlesAndBlank(bool particles, bool blank) {
  Show(particlestartcarpos, particles);
  Show(blank_screen, blank);
}

void GamePlayManager::SetDrivingCamera(bool enabled) {
  GameObject* rig = _camera.Get();
  if (Camera* camera = rig ? rig->GetComponentInChildren<Camera>(true) : nullptr) camera->SetEnabled(enabled);
}

// Shows four camera shots of 1.5 s, each followed by a blank screen of 1 s. With the 0.5 s and 1 s
// lead-in that makes 1.5 + 4 * 2.5 = 11.5 s when nobody skips. Each shot pairs the particles with
// a clear screen, each gap hides both the particles and the timer picture.
Routine GamePlayManager::Countdown() {
  ShowAll(allTimerCount, false);
  co_await WaitForSeconds(0.5);
  Show(particlestartcarpos, false);
  Show(blank_screen, true);
  co_await WaitForSeconds(1.0);
  // The driving camera stays off for the whole countdown so that the shot cameras have the
  // picture. EndCountdown turns it on again, whichever way the countdown ends.
  SetDrivingCamera(false);
  SetParticlesAndBlank(true, false);
  ShowCountdownStep(0);
  co_await WaitForSeconds(1.5);
  ShowAll(allTimerCount, false);
  SetParticlesAndBlank(false, true);
  co_await WaitForSeconds(1.0);
  // The skip button comes with the second shot, 4 s in (0.5 + 1 + 1.5 + 1).
  Show(skipbuttonf, true);
  SetParticlesAndBlank(true, false);
  ShowCountdownStep(1);
  co_await WaitForSeconds(1.5);
  ShowAll(allTimerCount, false);
  SetParticlesAndBlank(false, true);
  co_await WaitForSeconds(1.0);
  SetParticlesAndBlank(true, false);
  ShowCountdownStep(2);
  co_await WaitForSeconds(1.5);
  ShowAll(allTimerCount, false);
  SetParticlesAndBlank(false, true);
  co_await WaitForSeconds(1.0);
  SetParticlesAndBlank(true, false);
  ShowCountdownStep(3);
  co_await WaitForSeconds(1.5);
  ShowAll(allTimerCount, false);
  Show(blank_screen, true);
  co_await WaitForSeconds(1.0);
  // The handle is dropped because the routine is about to finish by itself and there is nothing
  // left to stop.
  countdown_ = {};
  EndCountdown();
}

// Both the full countdown and the skip end here, so anything that must be ready for driving
// belongs in this method. The flag is lowered first, which turns later skip calls into no-ops.
void GamePlayManager::EndCountdown() {
  countdownRunning_ = false;
  Show(allcharsStart, false);
  SetParticlesAndBlank(false, false);
  // After a full countdown the fourth shot's camera is still on, since the last blank hides just
  // the timer pictures. A skip can come during other shots, so skipCounterScene hides all the
  // cameras itself.
  Show(At(camerasCount, 3), false);
  ShowAll(allTimerCount, false);
  // The level's first child stays out of play until the countdown is over.
  if (GameObject* level = CurrentLevelObject(); level && level->ChildCount() > 0) level->Child(0)->SetActive(true);
  SetDrivingCamera(true);
  Show(counterPanelStart, false);
  Show(gameplay, true);
  ApplyMusicSwitch();
  gift_box_timer();
}

void GamePlayManager::skipCounterScene() {
  // The skip button goes with the countdown panel; a late call has nothing left to skip.
  if (!countdownRunning_) return;
  // The routine must be stopped before EndCountdown runs, or its later steps would blank the
  // screen and switch cameras while the player is driving.
  if (countdown_) StopRoutine(countdown_);
  countdown_ = {};
  ShowAll(camerasCount, false);
  EndCountdown();
}

// --- Every frame -----------------------------------------------------------------

void GamePlayManager::Update() {
  const GameObject* pausePanel = levelPausePanel.Get();
  Slider* master = master_volume.Get();
  // Sliders are saved while the pause panel is visible. At other times the stored values are left
  // untouched, even if a slider moves.
  if (pausePanel && pausePanel->activeInHierarchy()) {
    if (Slider* music = music_volume.Get()) {
      SetMusicVolume(music->value());
      PrefStore::SetFloat(PrefKeys::MusicVolume, music->value());
    }
    if (master) {
      PrefStore::SetFloat(PrefKeys::MasterVolume, master->value());
      // A master slider at 0 counts as muted and stores 1; at 0.4 it stores 0. The glow follows in
      // the same frame.
      const bool muted = master->value() <= 0.0f;
      PrefStore::SetInt(PrefKeys::Volume, muted ? 1 : 0);
      Highlight(volumeGlow, muted ? 1 : 0);
    }
  }
  // Runs every frame, with or without the panel, so code that wants another volume has only to
  // move the slider.
  if (master) AudioListener::volume = master->value();
}

// --- Panels --------------------------------------------------------------------

void GamePlayManager::OpenPanel(const Ref<GameObject>& panel) {
  // The flag doubles as a lock. It stays raised while a panel is open, so a second panel, a
  // respawn press or the gift box button is ignored until ClosePanel lowers it.
  if (isbuttontouched) return;
  isbuttontouched = true;
  Show(CurrentCar(), false);
  Show(CurrentLevelObject(), false);
  Show(panel, true);
  engine().clock().SetTimeScale(kPausedClockSpeed);
}

// Undoes OpenPanel step by step, then applies the music switch again, since the player may have
// changed it in the panel.
void GamePlayManager::ClosePanel(const Ref<GameObject>& panel) {
  isbuttontouched = false;
  Show(CurrentCar(), true);
  Show(CurrentLevelObject(), true);
  Show(panel, false);
  engine().clock().SetTimeScale(1.0f);
  ApplyMusicSwitch();
}

void GamePlayManager::Pause() { OpenPanel(levelPausePanel); }

void GamePlayManager::Resume() { ClosePanel(levelPausePanel); }

void GamePlayManager::setting_control() { OpenPanel(setting_panel); }

void GamePlayManager::hide_controls() {
  ClosePanel(setting_panel);
  // Closing the settings also counts towards an ad break; the callback puts up the ad loading
  // panel when ProgressRules runs it.
  ProgressRules::AdBreakCounter([this] { show_loadingfor_ads(); });
}

void GamePlayManager::show_loadingfor_ads() { Show(LoadingPanel_ADs, true); }

// --- Settings ----------------------------------------------------------------------

void GamePlayManager::SetMobileController(int index) {
  // An index outside the list hides every control layout. The vehicle inputs are told just about
  // indexes from 0 to Gyro; with others they keep their current scheme, while the index is stored
  // all the same.
  Highlight(controls, index);
  if (index >= 0 && index <= static_cast<int>(MobileController::Gyro)) {
    VehicleInputs::SetMobileController(static_cast<MobileController>(index));
  }
  PrefStore::SetInt(PrefKeys::Controls, index);
}

void GamePlayManager::VolumeOn() {
  Highlight(volumeGlow, 0);
  PrefStore::SetInt(PrefKeys::Volume, 0);
  // Moving the slider is enough to be heard, since Update copies it to the listener every frame.
  // Update also saves the level, provided the pause panel is showing.
  if (Slider* master = master_volume.Get()) master->SetValue(1.0f);
}

void GamePlayManager::VolumeOf() {
  Highlight(volumeGlow, 1);
  PrefStore::SetInt(PrefKeys::Volume, 1);
  if (Slider* master = master_volume.Get()) master->SetValue(0.0f);
}

AudioSource* GamePlayManager::MusicSource() const {
  const GameObject* object = audioGPf.Get();
  return object ? object->GetComponent<AudioSource>() : nullptr;
}

void GamePlayManager::SetMusicVolume(float volume) {
  if (AudioSource* source = MusicSource()) source->SetVolume(volume);
  // The music player sets its source's level every frame from its own, so it carries the setting.
  const GameObject* player = mediaPlayer.Get();
  if (AudioClipPlayer* music = player ? player->GetComponent<AudioClipPlayer>() : nullptr) music->SetVolume(volume);
}

// Looks the player up by tag instead of through mediaPlayer, so the result is null while that
// object is hidden. Callers have to order their steps around this.
AudioClipPlayer* GamePlayManager::MusicPlayer() const {
  const GameObject* object = engine().FindWithTag(kMusicPlayerTag);
  return object ? object->GetComponent<AudioClipPlayer>() : nullptr;
}

void GamePlayManager::MusicOn() {
  Highlight(musicglow, 0);
  if (AudioSource* source = MusicSource()) source->SetEnabled(true);
  // Shown before the lookup below, which would not find the player while it is hidden.
  Show(mediaPlayer, true);
  if (AudioClipPlayer* player = MusicPlayer()) player->Play();
  // Like the volume switch this one is reversed: 0 means music on, 1 means off.
  PrefStore::SetInt(PrefKeys::Music, 0);
}

void GamePlayManager::MusicOff() {
  Highlight(musicglow, 1);
  // Found while it is still shown: the search by tag only sees active objects.
  AudioClipPlayer* player = MusicPlayer();
  Show(mediaPlayer, false);
  if (AudioSource* source = MusicSource()) source->SetEnabled(false);
  if (player) player->Pause();
  PrefStore::SetInt(PrefKeys::Music, 1);
}

// Puts the stored music switch into effect without touching the glow or the key, which is how it
// differs from MusicOn and MusicOff. It is called when driving begins and each time a panel
// closes.
void GamePlayManager::ApplyMusicSwitch() {
  const int sound = PrefStore::GetInt(PrefKeys::Sound);
  // Both 0 and 1 let the music switch through; any other stored value leaves the music as it is.
  if (sound != 0 && sound != 1) return;
  const int music = PrefStore::GetInt(PrefKeys::Music);
  if (music == 0) {
    if (AudioSource* source = MusicSource()) source->SetEnabled(true);
    Show(mediaPlayer, true);
    if (AudioClipPlayer* player = MusicPlayer()) player->Play();
  } else if (music == 1) {
    // The player is fetched before its object is hidden, for the same reason as in MusicOff.
    AudioClipPlayer* player = MusicPlayer();
    Show(mediaPlayer, false);
    if (AudioSource* source = MusicSource()) source->SetEnabled(false);
    if (player) player->Pause();
  }
}

// --- Nitro ---------------------------------------------------------------------

void GamePlayManager::NosDown() {
  VehicleController* car = rccCar.Get();
  if (!car) return;
  // Nitro needs all wheels on the ground and at least kNitroMinSpeed. A press in the air or at low
  // speed changes nothing, so no effect starts without the boost.
  for (int i = 0; i < VehicleController::kWheelContacts; ++i) {
    if (!car->WheelGrounded(i)) return;
  }
  if (car->Speed() < kNitroMinSpeed) return;
  if (NosHolder* nos = car->gameObject()->GetComponent<NosHolder>()) nos->IsNosRun = true;
  GameObject* rig = _camera.Get();
  if (MotionBlur* blur = rig ? rig->GetComponentInChildren<MotionBlur>(true) : nullptr) blur->SetEnabled(true);
  Show(nosParticle, true);
  if (AudioSource* sound = car->gameObject()->GetComponent<AudioSource>()) sound->Play();
}

void GamePlayManager::NosUp() {
  GameObject* rig = _camera.Get();
  if (MotionBlur* blur = rig ? rig->GetComponentInChildren<MotionBlur>(true) : nullptr) blur->SetEnabled(false);
  Show(nosParticle, false);
  VehicleController* car = rccCar.Get();
  // Blur and particles are already off by this point, so they end even if the vehicle has gone.
  // There is also no speed or ground check on release, otherwise a nitro that ends in mid-air
  // would keep running.
  if (!car) return;
  if (NosHolder* nos = car->gameObject()->GetComponent<NosHolder>()) nos->IsNosRun = false;
  if (AudioSource* sound = car->gameObject()->GetComponent<AudioSource>()) sound->Stop();
}

// --- Respawn -------------------------------------------------------------------

void GamePlayManager::respawnCar() {
  if (isbuttontouched) return;
  isbuttontouched = true;
  engine().clock().SetTimeScale(1.0f);
  // Scheduled before the check below, so that a press during a running respawn still frees the
  // buttons after half a second.
  Invoke("release_button_touch", kButtonTouchSeconds);
  // Two guards with different lengths: isbuttontouched blocks quick repeat presses for 0.5 s,
  // CarSpawn_Bool covers the whole sequence until respawn_finished, about 1.6 s.
  if (CarSpawn_Bool) return;
  Invoke("respawn_vehicle", kRespawnDelay);
  CarSpawn_Bool = true;
}

void GamePlayManager::release_button_touch() { isbuttontouched = false; }

void GamePlayManager::respawn_vehicle() {
  if (Button* button = respawnButton.Get()) button->interactable = false;
  GameObject* car = CurrentCar();
  VehicleController* controller = rccCar.Get();
  const GameObject* checkpoint = checkpointTransform.Get();
  // Falls back to the start position when no checkpoint is set.
  const GameObject* marker = checkpoint ? checkpoint : At(_positionInEachLevel, 0);
  CopyPose(car, marker);
  // Without this the car would keep the speed it had before it was moved.
  if (controller) controller->StopMotion();
  SetFrozen(car, true);
  if (checkpoint) {
    if (GameObject* camera = _camera.Get()) {
      // The offset is along the world's z axis, whichever way the checkpoint faces: a checkpoint
      // at z 20 puts the camera at z 19.5. When the start position is used as fallback the camera
      // is not moved here.
      camera->transform().SetPosition(checkpoint->transform().Position() - Vector3{0.0f, 0.0f, kRespawnCameraBack});
    }
  }
  Invoke("unfreeze_vehicle", kRespawnFreezeSeconds);
}

void GamePlayManager::unfreeze_vehicle() {
  SetFrozen(CurrentCar(), false);
  // The button stays locked for another 0.8 s after the car is released, so it can settle before
  // the next respawn.
  Invoke("respawn_finished", kRespawnSettleSeconds);
}

void GamePlayManager::respawn_finished() {
  if (Button* button = respawnButton.Get()) button->interactable = true;
  SetFrozen(CurrentCar(), false);
  CarSpawn_Bool = false;
}

// --- Small HUD pieces ------------------------------------------------------------

void GamePlayManager::ShowCameraFlash() {
  GameObject* flash = cameraFlash.Get();
  if (!flash) return;
  flash->SetActive(true);
  if (Animator* animator = flash->GetComponent<Animator>()) animator->Play(kFlashState);
  Invoke("hide_camera_flash", kFlashSeconds);
}

void GamePlayManager::hide_camera_flash() { Show(cameraFlash, false); }

void GamePlayManager::VehicleSpawn() {
  // Pressed while the revive confirmation shows, it ends the confirmation now,
  // so the vehicle goes back to its checkpoint once, not again when it times out.
  if (IsInvoking("after_revive")) {
    // The pending call has to be cancelled first, or after_revive would run a second time and
    // respawn the vehicle again.
    CancelInvoke("after_revive");
    after_revive();
    return;
  }
  CarSpawn_Event.Invoke();
}

void GamePlayManager::GamePlaySpawn_Button() { GamePlayButton_SpawnEvent.Invoke(); }

void GamePlayManager::set_rendom_vehicle_for_level_win() {
  const int lent = PrefStore::GetInt(PrefKeys::DummyCar);
  // Draws 1 to 9, because the upper bound is exclusive, and repeats while it hits the vehicle last
  // lent. At least eight other values remain, so the loop comes to an end.
  int c = engine().random().Range(1, 10);
  while (c == lent) c = engine().random().Range(1, 10);
  give_car = c;
  const bool ownedAndDriven =
      PrefStore::GetInt(PrefKeys::Vehicle(c)) == 1 && c == PrefStore::GetInt(PrefKeys::SelectedVehicleIndex);
  // The offer lists are indexed from 0, so a draw of 4 shows element 3. If vehicle 4 is both owned
  // and selected, element 5 is shown instead; a draw of 9 shows element 8 in either case.
  int shown = c - 1;
  if (ownedAndDriven) shown = c <= 8 ? c + 1 : c - 1;
  // Both panels show the drawn vehicle; a panel not built yet shows it when it is.
  drawnOffers_.push_back(shown);
  for (const ContentList<GameObject>* list : {&offers_cars, &offers_cars1}) {
    if (!list->Pending()) Show(At(*list, shown), true);
  }
}

// Catches up a list whose content was built after the draw, by showing every element drawn so far.
void GamePlayManager::ShowDrawnOffers(const ContentList<GameObject>& list) {
  for (const int shown : drawnOffers_) Show(At(list, shown), true);
}

// The upper bound is exclusive, so the box appears after 3 to 7 whole seconds.
void GamePlayManager::gift_box_timer() { Invoke("show_gift_box", engine().random().Range(3, 8)); }

void GamePlayManager::show_gift_box() {
  if (Button* box = Gift_box.Get()) box->gameObject()->SetActive(true);
}

// --- Leaving -------------------------------------------------------------------

void GamePlayManager::Leave(bool home) {
  // Exactly one of the two flags is true after this, and they tell whether the menu or a gameplay
  // scene comes next. No scene is loaded here; the method just raises the loading panel.
  loadingHome = home;
  loadingnext = !home;
  // An exit can be pressed from the pause panel, where the clock runs at kPausedClockSpeed.
  engine().clock().SetTimeScale(1.0f);
  Show(loadingPanel, true);
}

// Leaves SelectedLevelNumber alone, so the same level is played again.
void GamePlayManager::Restart() {
  PrefStore::SetInt(PrefKeys::FromNext, 0);
  PrefStore::SetInt(PrefKeys::ShowAdsHere, 1);
  PrefStore::SetInt(PrefKeys::UseFlooringId, 0);
  Leave(false);
}

void GamePlayManager::mainMenu() {
  // Ends a level opened through a video, so that the next level started is treated as a normal
  // one.
  PrefStore::SetInt(PrefKeys::DummyLevel, 0);
  PrefStore::SetInt(PrefKeys::FromNext, 0);
  PrefStore::SetInt(PrefKeys::UseFlooringId, 0);
  PrefStore::SetInt(PrefKeys::ShowAdsHere, 1);
  Leave(true);
}

// Moves on in one of three ways: a level opened through a video returns home without changing the
// selected level, a normal level raises it by one and plays on (4 becomes 5), and the last level
// returns home.
void GamePlayManager::Next() {
  PrefStore::SetInt(PrefKeys::FromNext, 0);
  PrefStore::SetInt(PrefKeys::UseFlooringId, 0);
  if (PrefStore::GetInt(PrefKeys::DummyLevel) != 0) {
    PrefStore::SetInt(PrefKeys::DummyLevel, 0);
    Leave(true);
    return;
  }
  const int level = PrefStore::GetInt(PrefKeys::SelectedLevelNumber);
  if (level < kLastLevel) {
    PrefStore::SetInt(PrefKeys::SelectedLevelNumber, level + 1);
    Leave(false);
    return;
  }
  Leave(true);
}

void GamePlayManager::next_onbutton_new() {
  const int level = PrefStore::GetInt(PrefKeys::SelectedLevelNumber);
  // Levels 1 and 2 lead straight into the next level. From level 3 on the player goes home with
  // the selected level unchanged and FromNext set to 1.
  const bool early = level < 3;
  if (early) {
    PrefStore::SetInt(PrefKeys::SelectedLevelNumber, level + 1);
    PrefStore::SetInt(PrefKeys::FromNext, 0);
  } else {
    PrefStore::SetInt(PrefKeys::FromNext, 1);
  }
  PrefStore::SetInt(PrefKeys::ShowAdsHere, 1);
  PrefStore::SetInt(PrefKeys::UseFlooringId, 1);
  Leave(!early);
}

// --- Level result ------------------------------------------------------------------

void GamePlayManager::LogLevelResult(const char* result) {
  // A win of level 7 in mode 0, opened through a video, logs "mode1_lvl7_win_from_video".
  std::string event = LevelEventPrefix() + std::to_string(currentLevel) + result;
  if (PrefStore::GetInt(PrefKeys::DummyLevel) != 0) event += "_from_video";
  Analytics::LogEvent(event);
}

void GamePlayManager::HideCutSceneCar() { Show(At(_cut_scenes_cars, carIndex), false); }

// The first label takes its amount from the caller, because the multiplier shows its own payout
// there. The total is read from the store, so coins must be added before this call.
void GamePlayManager::ShowEarnings(int shownEarning) {
  SetText(current_earning, shownEarning);
  SetText(total_earning, PrefStore::GetInt(PrefKeys::TotalEarning));
}

void GamePlayManager::LevelComplete() {
  // Paying, unlocking and logging must happen once per scene, however often the finish is
  // reported. The flag is cleared in Start.
  if (isLevelComplete) return;
  Show(CurrentCar(), false);
  Show(CurrentLevelObject(), false);
  isLevelComplete = true;
  engine().clock().SetTimeScale(1.0f);

  const int mode = PrefStore::GetInt(PrefKeys::Mode);
  // The better range needs both mode 0 and a selected level of 25 or more: level 24 pays 100 to
  // 300, level 25 pays 150 to 400. Other modes stay on the lower range.
  const bool late = mode == 0 && PrefStore::GetInt(PrefKeys::SelectedLevelNumber) >= kFirstLateLevel;
  if (mode == 0) HideCutSceneCar();
  earning = late ? engine().random().Range(kLateWinCoinsMin, kLateWinCoinsMax + 1)
                 : engine().random().Range(kWinCoinsMin, kWinCoinsMax + 1);
  AddCoins(earning);
  PrefStore::SetInt(PrefKeys::Level, currentLevel + 1);

  // A level opened through a video pays coins but unlocks nothing; the first test keeps
  // UnlockAfterLevel from being called at all.
  if (PrefStore::GetInt(PrefKeys::DummyLevel) == 0 && ProgressRules::UnlockAfterLevel(mode, true)) {
    Log::Info("LEVELS COMPLETED--->>> : " + std::to_string(ProgressRules::Progress(mode)));
  }
  LogLevelResult("_win");
  ShowEarnings(earning);
  // Opens the chain of win panels. The result buttons come at its end, in close_popup.
  Show(ads_panel, true);
}

void GamePlayManager::levelFailed() {
  if (isLevelFailed) return;
  Show(CurrentCar(), false);
  Show(CurrentLevelObject(), false);
  isLevelFailed = true;
  Show(revive_panel, false);
  Show(levelFailPanel, true);
  engine().clock().SetTimeScale(1.0f);
  // Cancelling before scheduling keeps a single pending call, so the buttons appear 2.5 s after
  // this moment and not on an earlier timer.
  CancelInvoke("show_result_buttons");
  Invoke("show_result_buttons", kFailButtonsDelay);
  AskForInterstitial(&AllAdsController::LevelFail_Interstitial);
  if (PrefStore::GetInt(PrefKeys::Mode) == 0) HideCutSceneCar();
  LogLevelResult("_fail");
}

void GamePlayManager::show_result_buttons() {
  Show(win_btns, true);
  Show(loose_btns, true);
}

// --- Ads -------------------------------------------------------------------------------

AllAdsController* GamePlayManager::RewardedAds(const char* offer) const {
  // Null means that no video can be asked for. The error names the offer, and the callers then
  // return without a reward.
  AllAdsController* ads = AllAdsController::instance.Get();
  if (!ads) {
    Log::Error("GamePlayManager on '" + gameObject()->name() + "': no placement controller; " + offer +
               " asks for no video");
  }
  return ads;
}

void GamePlayManager::AskForInterstitial(void (AllAdsController::*placement)()) {
  // The result interstitials go through their named placements, so the
  // remote flags and level lists of the win and fail places decide them.
  if (AllAdsController* ads = AllAdsController::instance.Get()) (ads->*placement)();
}

// --- Reward panel: doubling -------------------------------------------------------------

bool GamePlayManager::AskResultOffer(ResultOffer& offer, std::vector<Ref<Button>> buttons, const char* name,
                                     Action onReward) {
  // asked is true while a video is under way and paid once the reward is given. Either one blocks
  // a new request, so an offer pays at most once per scene.
  if (offer.asked || offer.paid) return false;
  AllAdsController* ads = RewardedAds(name);
  if (!ads) return false;
  // Set after the controller was found, so an offer that could not be asked for stays available.
  offer.asked = true;
  for (const Ref<Button>& button : buttons) {
    if (Button* b = button.Get()) b->interactable = false;
  }
  ResultOffer* const o = &offer;
  const Ref<GamePlayManager> self(this);
  ads->ShowRewarded(
      [self, o, onReward] {
        // The offer is a member of the manager, so the pointer o may be followed only after self
        // is known to be alive. The order of these two tests matters.
        if (!self.Get() || o->paid) return;
        o->paid = true;
        RunAction(onReward);
      },
      [self, o, buttons] {
        // Without a reward the offer opens again and its buttons come back. Once paid, they stay
        // disabled.
        if (!self.Get() || o->paid) return;
        o->asked = false;
        for (const Ref<Button>& button : buttons) {
          if (Button* b = button.Get()) b->interactable = true;
        }
      });
  return true;
}

void GamePlayManager::double_coins_videonew() {
  AskResultOffer(doubling_, {doubleButton, doubleRewardButton}, "double_coins_videonew",
                 [self = Ref<GamePlayManager>(this)] {
                   GamePlayManager* m = self.Get();
                   if (!m) return;
                   // Paid on top of the coins from LevelComplete: a win of 200 adds 400 more here.
                   // earning itself stays 200, so the multiplier still starts from 200.
                   AddCoins(2 * m->earning);
                   m->ShowEarnings(m->earning);
                   Show(m->double_rewared_popup, true);
                   m->Invoke("after_double_coins", kPopupSeconds);
                 });
}

void GamePlayManager::double_reward() {
  // Shares its state with double_coins_videonew, so the two doubling buttons cannot both pay.
  if (doubling_.asked || doubling_.paid) return;
  AllAdsController* ads = RewardedAds("double_reward");
  if (!ads) return;
  doubling_.asked = true;
  SetDoublingButtons(false);
  // Owed once earned: paid here, or by the next gameplay scene's grant when this one is gone.
  const Ref<GamePlayManager> self(this);
  ads->ShowRewarded(
      [self, won = earning] {
        // Raised before the manager is looked up, so the reward stays on record if the scene has
        // already gone. With a live manager it is lowered again at once, which stops the next
        // scene from paying it too.
        reward_double = true;
        reward_double_earning = won;
        GamePlayManager* m = self.Get();
        if (!m) return;
        reward_double = false;
        if (m->doubling_.paid) return;
        m->doubling_.paid = true;
        m->GrantDoubleReward();
      },
      [self] {
        GamePlayManager* m = self.Get();
        if (!m || m->doubling_.paid) return;
        m->doubling_.asked = false;
        m->SetDoublingButtons(true);
      });
}

void GamePlayManager::SetDoublingButtons(bool interactable) {
  for (const ContentRef<Button>* button : {&doubleButton, &doubleRewardButton}) {
    if (Button* b = button->Get()) b->interactable = interactable;
  }
}

void GamePlayManager::GrantDoubleReward() {
  // Here earning itself grows. A win of 200 becomes 400, 400 is added to the balance, and the
  // multiplier afterwards works from 400.
  earning *= 2;
  AddCoins(earning);
  ShowEarnings(earning);
  Show(double_rewared_popup, true);
  Invoke("after_double_coins", kPopupSeconds);
}

// Pays a doubling earned in an earlier scene. The amount comes from that scene and this scene's
// own earning is untouched, so just the total label is refreshed.
void GamePlayManager::GrantOwedDoubling(int wonEarning) {
  AddCoins(2 * wonEarning);
  SetText(total_earning, PrefStore::GetInt(PrefKeys::TotalEarning));
}

void GamePlayManager::after_double_coins() {
  Show(double_rewared_popup, false);
  Show(ads_panel, false);
  open_xmulti();
}

void GamePlayManager::close_ads_panel() {
  // Records that the panel was closed by hand; Start clears the key again.
  PrefStore::SetInt(PrefKeys::CloseAdsPanel, 1);
  Show(double_rewared_popup, false);
  Show(ads_panel, false);
  open_xmulti();
  AskForInterstitial(&AllAdsController::LevelWin_Interstitial);
}

// --- Multiplier --------------------------------------------------------------------------

void GamePlayManager::open_xmulti() {
  Show(xmulty_popup, true);
  needleRising_ = true;
  // Reopened (a doubling popup running out after the panel was closed), it keeps one needle.
  StopNeedle();
  InvokeRepeating("move_needle", kNeedleStep, kNeedleStep);
  // A reopened popup starts the 4.5 s wait for its decline button afresh.
  CancelInvoke("show_nothanks_xmulti");
  Invoke("show_nothanks_xmulti", kXmultiDeclineDelay);
}

void GamePlayManager::show_nothanks_xmulti() { Show(nothanks_on_xmulti, true); }

void GamePlayManager::move_needle() {
  Slider* needle = X_slider.Get();
  if (!needle) return;
  // Rounded rather than cut off, so a slider value that comes back as 6.9999 counts as 7 and the
  // needle does not lose a step.
  int value = static_cast<int>(std::lround(needle->value()));
  if (needleRising_) {
    // The needle moves one unit each 0.01 s and turns round at kNeedleTop and at 0, with both ends
    // clamped.
    value = value + 1 >= kNeedleTop ? kNeedleTop : value + 1;
    if (value == kNeedleTop) needleRising_ = false;
  } else {
    value = value - 1 <= 0 ? 0 : value - 1;
    if (value == 0) needleRising_ = true;
  }
  needle->SetValue(static_cast<float>(value));
  X_multy = NeedleBucket(value);
  // Bucket 0 pays double and each further bucket one more. With the needle at 34 and 200 coins
  // earned, the bucket is 3, the factor 5 and the payout 1000.
  x_value = X_multy + 2;
  rewarded_cash = earning * x_value;
  SetText(multy_text, rewarded_cash);
  SetText(multy_text1, rewarded_cash);
  for (size_t i = 0; i < X_values.size(); ++i) {
    GameObject* mark = X_values[i].Get();
    // The second child of each mark is its lit state; a mark with fewer children is skipped.
    if (mark && mark->ChildCount() > 1) mark->Child(1)->SetActive(static_cast<int>(i) == X_multy);
  }
}

void GamePlayManager::StopNeedle() { CancelInvoke("move_needle"); }

// Stopping the needle also fixes rewarded_cash, since move_needle is where it is calculated.
void GamePlayManager::cancel_xmulti_invokes() { StopNeedle(); }

void GamePlayManager::x_multi_video() {
  // Offline the press has no effect, and the button stays usable for another try.
  if (Device::Installed().InternetReachability() == NetworkReachability::NotReachable) return;
  AskResultOffer(multiplying_, {multiplyButton}, "x_multi_video", [self = Ref<GamePlayManager>(this)] {
    GamePlayManager* m = self.Get();
    if (!m) return;
    // The amount is read when the reward arrives, not when the video was asked for. It comes on
    // top of the win already paid.
    AddCoins(m->rewarded_cash);
    m->ShowEarnings(m->rewarded_cash);
    Show(m->xmult_rewarded_popup, true);
    m->Invoke("after_xmulti", kPopupSeconds);
  });
}

void GamePlayManager::close_xmulti() {
  StopNeedle();
  Show(xmulty_popup, false);
  if (PrefStore::GetInt(PrefKeys::DummyLevel) != 0) {
    Next();
    PrefStore::SetInt(PrefKeys::ShowAdsHere, 0);
    Show(loadingPanel, true);
    // Next has just cleared DummyLevel, so running on into after_xmulti would open the vehicle
    // offer while the scene is being left.
    return;
  }
  after_xmulti();
}

void GamePlayManager::after_xmulti() {
  StopNeedle();
  Show(xmulty_popup, false);
  Show(xmult_rewarded_popup, false);
  // A level opened through a video ends here, without a vehicle offer; Next sends it home.
  if (PrefStore::GetInt(PrefKeys::DummyLevel) != 0) {
    Next();
    Show(loadingPanel, true);
    return;
  }
  cars_popup();
}

// --- Vehicle offer -----------------------------------------------------------------------

void GamePlayManager::cars_popup() {
  Show(popup_car_offers, true);
  CancelInvoke("show_nothanks_offer");
  Invoke("show_nothanks_offer", kOfferDeclineDelay);
}

void GamePlayManager::show_nothanks_offer() { Show(nothanks_on_offer, true); }

void GamePlayManager::ShowBrowsedOffer() {
  // leftbtn and Rightbtn may step one past either end, and the index is brought back here: -1
  // becomes 0 and hides the left button, while kLastOffer hides the right one.
  if (car_no <= 0) {
    car_no = 0;
    Show(left_btn, false);
  } else {
    if (car_no > kLastOffer) car_no = kLastOffer;
    Show(left_btn, true);
  }
  Show(right_btn, car_no != kLastOffer);
  Highlight(offers_cars, car_no);
}

void GamePlayManager::leftbtn() {
  --car_no;
  ShowBrowsedOffer();
}

void GamePlayManager::Rightbtn() {
  ++car_no;
  ShowBrowsedOffer();
}

void GamePlayManager::get_rewarded_car(int vehicleIndex) {
  // Checked before anything is stored, so a bad index never reaches the DummyCar key.
  if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(_cars.size())) {
    Log::Error("GamePlayManager on '" + gameObject()->name() + "': no vehicle " + std::to_string(vehicleIndex) +
               " to lend");
    return;
  }
  AllAdsController* ads = RewardedAds("get_rewarded_car");
  if (!ads) return;
  give_car = vehicleIndex;
  // Stored before the video starts. If this scene is gone when the reward arrives, free_car says
  // only that a vehicle is owed, and this key says which one.
  PrefStore::SetInt(PrefKeys::DummyCar, vehicleIndex);
  // Owed once earned: lent here for the next level, or put into the next
  // gameplay scene by its grant when this one is gone ("dummyCar" names it).
  ads->ShowRewarded([self = Ref<GamePlayManager>(this)] {
    free_car = true;
    GamePlayManager* m = self.Get();
    if (!m) return;
    free_car = false;
    PrefStore::SetInt(PrefKeys::DummyCar, m->give_car);
    // The next Start sees this switch, drives the vehicle from DummyCar and turns the switch off
    // again.
    PrefStore::SetInt(PrefKeys::UseDummyCar, 1);
    Show(m->popup_car_offers, false);
    m->Next();
  });
}

void GamePlayManager::GrantOfferedVehicle() {
  if (give_car < 0 || give_car >= static_cast<int>(_cars.size())) {
    Log::Error("GamePlayManager on '" + gameObject()->name() + "': no vehicle " + std::to_string(give_car) +
               " to put into the level");
    return;
  }
  // The old car must be hidden before carIndex changes, because CurrentCar means the new one
  // afterwards and the old one would stay on the track.
  Show(CurrentCar(), false);
  carIndex = give_car;
  PlaceVehicleAtStart();
  Show(popup_car_offers, false);
}

void GamePlayManager::close_popup() {
  // Declining the offer withdraws the loan, so the next level uses the selected vehicle.
  PrefStore::SetInt(PrefKeys::UseDummyCar, 0);
  Show(popup_car_offers, false);
  Show(LevelCompletePanel, true);
  engine().clock().SetTimeScale(1.0f);
  CancelInvoke("show_result_buttons");
  Invoke("show_result_buttons", kWinButtonsDelay);
}

// --- Revive --------------------------------------------------------------------------------

void GamePlayManager::revive_panel_video_button() {
  AllAdsController* ads = RewardedAds("revive_panel_video_button");
  if (!ads) return;
  ads->ShowRewarded([self = Ref<GamePlayManager>(this)] {
    GamePlayManager* m = self.Get();
    // A revive makes sense only in the scene it was asked in, so nothing is kept for later when
    // the manager is gone.
    if (!m) return;
    Show(m->revived_popup, true);
    m->engine().clock().SetTimeScale(1.0f);
    m->Invoke("after_revive", kPopupSeconds);
  });
}

void GamePlayManager::after_revive() {
  Show(revived_popup, false);
  Show(revive_panel, false);
  // The revive itself is done by the listeners of this event, the same one that VehicleSpawn
  // raises.
  CarSpawn_Event.Invoke();
}

void GamePlayManager::no_thanks_on_revive() {
  CompleteFail* live = CompleteFail::instance.Get();
  // Declining normally goes through the live vehicle. Without one the level is failed directly, so
  // that the player does not get stuck on the revive panel.
  if (!live) {
    Log::Error("GamePlayManager on '" + gameObject()->name() + "': no live vehicle to decline the revive for");
    levelFailed();
    return;
  }
  live->stageUnclear();
}

// --- Skip level and gift box -----------------------------------------------------------------

void GamePlayManager::skip_this_level() {
  AllAdsController* ads = RewardedAds("skip_this_level");
  if (!ads) return;
  // Owed once earned: paid here, or by the next gameplay scene's grant when this one is gone.
  ads->ShowRewarded([self = Ref<GamePlayManager>(this)] {
    // Works like reward_double: the flag stays up for a later scene only if this manager has
    // already gone.
    skip_level = true;
    GamePlayManager* m = self.Get();
    if (!m) return;
    skip_level = false;
    m->GrantSkipLevel();
  });
}

void GamePlayManager::GrantSkipLevel() {
  ProgressRules::UnlockAfterLevel(PrefStore::GetInt(PrefKeys::Mode), false);
  Show(level_skipped_popup, true);
  engine().clock().SetTimeScale(1.0f);
  // The popup stays for 3 s before after_skip_level calls Next, which leaves the scene.
  Invoke("after_skip_level", kPopupSeconds);
}

void GamePlayManager::after_skip_level() {
  Show(level_skipped_popup, false);
  Next();
}

void GamePlayManager::watchRewardVideo() {
  if (isbuttontouched) return;
  isbuttontouched = true;
  // The lock is released on a timer and not by the video's outcome, so the buttons come back even
  // when no video can be shown.
  Invoke("release_button_touch", kButtonTouchSeconds);
  engine().clock().SetTimeScale(1.0f);
  AllAdsController* ads = RewardedAds("watchRewardVideo");
  if (!ads) return;
  ads->ShowRewarded([self = Ref<GamePlayManager>(this)] {
    GamePlayManager* m = self.Get();
    if (!m) return;
    AddCoins(kGiftBoxCoins);
    Show(m->coins_aded, true);
    m->CancelInvoke("hide_coins_aded");
    m->Invoke("hide_coins_aded", kCoinsAddedSeconds);
    if (Button* box = m->Gift_box.Get()) box->gameObject()->SetActive(false);
    // A box still waiting to appear is cancelled before a new delay is drawn, so one claim leads
    // to a single new box.
    m->CancelInvoke("show_gift_box");
    m->gift_box_timer();
  });
}

void GamePlayManager::hide_coins_aded() { Show(coins_aded, false); }

}  // namespace stunt
