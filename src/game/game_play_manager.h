#pragma once

#include <string>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/content_ref.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

class AllAdsController;
class AudioSource;
class AudioClipPlayer;
class Button;
class GameObject;
class Slider;
class Text;
class VehicleController;

// The one controller of a gameplay scene. The scene holds every level of its
// mode and every vehicle, all inactive; when the scene starts this activates
// the chosen level and vehicle, places them and the camera at the start, runs
// the 11.5 s start countdown with its camera shots and then hands the vehicle
// to the player. During the level it serves the HUD (pause, settings, steering
// mode, music and volume, nitro, respawn, camera flash); at the end it sends
// the player on (next level, restart, main menu) through the loading screen.
//
// Its process-wide flags carry decisions across a scene change: where the
// gameplay loading screen goes next (`loadingHome`, `loadingnext`; at most one
// is set), whether a revive offer is on screen (`revive_ad`), and the level
// result. All but the owed rewards are cleared when a gameplay scene starts.
//
// The level result: a win pays a random coin amount, opens the next level and
// walks the player through the reward panels (doubling video, multiplier
// needle and video, a vehicle lent for the next level, the level-complete
// panel); a crash offers a revive by video before the level fails. During the
// level a gift box and a skip-level video pay out. Every reward is paid in the
// reward callback of its video. A reward of the doubling, skip-level and
// vehicle-offer videos is owed (`reward_double`, `skip_level`, `free_car`)
// from the moment the network reports it earned: the callback raises the flag
// and, when this controller is still live, pays and lowers it at once; when
// the scene has gone, the next gameplay scene's deferred grant pays it. A
// video closed early or failed raises nothing.
class GamePlayManager : public Component {
 public:
  // `Next` plays levels up to this one.
  static constexpr int kLastLevel = 50;
  static constexpr float kPausedClockSpeed = 0.1f;
  static constexpr float kNitroMinSpeed = 5.0f;  // km/h
  static constexpr int kGiftBoxCoins = 350;
  // The multiplier needle runs 0..70; each stretch of ten is one multiplier, x2 to x8.
  static constexpr int kNeedleTop = 70;
  static constexpr int kMultiplierMarks = 7;
  // The last element of `offers_cars` that browsing reaches.
  static constexpr int kLastOffer = 8;

  static Ref<GamePlayManager> instance;
  static bool isLevelComplete;
  static bool isLevelFailed;
  static bool revive_ad;
  static bool reward_double;
  static bool skip_level;
  static bool free_car;
  // The level's coins when the owed doubling was earned.
  static int reward_double_earning;
  static bool loadingnext;
  static bool loadingHome;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // HUD and panels.
  void Pause();
  void Resume();
  void setting_control();
  void hide_controls();
  void SetMobileController(int index);
  void VolumeOn();
  void VolumeOf();
  void MusicOn();
  void MusicOff();
  void NosDown();
  void NosUp();
  void respawnCar();
  void skipCounterScene();
  void Restart();
  void mainMenu();
  void Next();
  void next_onbutton_new();
  void show_loadingfor_ads();
  void VehicleSpawn();
  void GamePlaySpawn_Button();
  void ShowCameraFlash();
  void set_rendom_vehicle_for_level_win();
  // Shows the vehicles drawn so far on an offer list whose panel content was just built.
  void ShowDrawnOffers(const ContentList<GameObject>& list);
  void gift_box_timer();
  void show_gift_box();

  // Level result and its rewards.
  void LevelComplete();
  void levelFailed();
  void double_coins_videonew();
  void double_reward();
  void close_ads_panel();
  void x_multi_video();
  void cancel_xmulti_invokes();
  void close_xmulti();
  void get_rewarded_car(int vehicleIndex);
  void leftbtn();
  void Rightbtn();
  void close_popup();
  void cars_popup();
  void revive_panel_video_button();
  void no_thanks_on_revive();
  void skip_this_level();
  void watchRewardVideo();

  // What the flagged videos pay, run by their callbacks and by the deferred
  // grant (which lowers the flag itself).
  void GrantDoubleReward();
  // An owed doubling earned in an earlier scene: its coins (the doubled
  // `wonEarning`) without the reward panels, which belong to that level.
  void GrantOwedDoubling(int wonEarning);
  void GrantSkipLevel();
  // Puts vehicle `give_car` into the running level in place of the current one.
  void GrantOfferedVehicle();

  // The multiplier panel: opening it and one step of its needle.
  void open_xmulti();
  void move_needle();

  // Steps run by timers.
  void release_button_touch();
  void respawn_vehicle();
  void unfreeze_vehicle();
  void respawn_finished();
  void hide_camera_flash();
  void after_double_coins();
  void after_xmulti();
  void show_nothanks_xmulti();
  void show_nothanks_offer();
  void show_result_buttons();
  void after_revive();
  void after_skip_level();
  void hide_coins_aded();

  // The level object being played, and whether the start countdown still runs.
  GameObject* CurrentLevelObject() const;
  bool CountdownRunning() const { return countdownRunning_; }

  // Scene settings.
  std::vector<Ref<GameObject>> _levels;  // element L - 1 is level L
  std::vector<Ref<GameObject>> _cars;    // element i is vehicle index i
  std::vector<Ref<GameObject>> _cut_scenes_cars;
  std::vector<Ref<GameObject>> _positionInEachLevel;  // element 0: the start pose of every level
  std::vector<Ref<GameObject>> _cameraPosition;       // element 0: the camera's start pose
  Ref<GameObject> _camera;
  std::vector<Ref<GameObject>> activeTheFinishObjectCode;  // element L - 1 carries level L's finish cut-scene
  std::vector<Ref<GameObject>> allTimerCount;              // the four countdown numbers
  std::vector<Ref<GameObject>> camerasCount;               // the four countdown camera shots
  Ref<GameObject> counterPanelStart;
  Ref<GameObject> allcharsStart;
  Ref<GameObject> particlestartcarpos;
  Ref<GameObject> blank_screen;
  Ref<GameObject> skipbuttonf;
  Ref<GameObject> gameplay;  // the driving HUD
  Ref<GameObject> rightbuttoncontrol;
  Ref<GameObject> levelNum;  // its first child's text shows the level
  Ref<GameObject> levelPausePanel;
  Ref<GameObject> setting_panel;
  Ref<GameObject> loadingPanel;
  Ref<GameObject> LoadingPanel_ADs;
  std::vector<Ref<GameObject>> volumeGlow;  // 0 highlights "on", 1 "off"
  std::vector<Ref<GameObject>> musicglow;
  std::vector<Ref<GameObject>> controls;  // element i highlights steering mode i
  Ref<Slider> master_volume;
  Ref<Slider> music_volume;
  Ref<GameObject> audioGPf;     // carries the level music source
  Ref<GameObject> mediaPlayer;  // the music player object (tagged "media")
  Ref<GameObject> nosParticle;
  Ref<GameObject> cameraFlash;
  Ref<Button> respawnButton;
  int respawn_counter = 0;
  Ref<Text> respawn_count;
  Ref<GameObject> respawn_text;
  Ref<GameObject> respawn_ad;
  Ref<GameObject> skip_level_button;
  // The vehicle offers on the offer panel and the level-complete panel.
  ContentList<GameObject> offers_cars;
  ContentList<GameObject> offers_cars1;
  int give_car = 0;
  Ref<Button> Gift_box;
  // The level result's panels.
  // What sits inside a result panel is built with the panel's content, the
  // first time the panel shows or one of these is read.
  ContentRef<Text> current_earning;
  ContentRef<Text> total_earning;
  Ref<GameObject> ads_panel;
  Ref<GameObject> double_rewared_popup;
  ContentRef<Button> doubleButton;        // the reward panel's doubling video
  ContentRef<Button> doubleRewardButton;  // its older variant, on the same panel
  Ref<GameObject> xmulty_popup;
  ContentRef<Slider> X_slider;       // the needle, 0..70
  ContentList<GameObject> X_values;  // marks x2..x8; each one's second child is its highlight
  ContentRef<Text> multy_text;
  ContentRef<Text> multy_text1;
  ContentRef<GameObject> nothanks_on_xmulti;
  Ref<GameObject> xmult_rewarded_popup;
  ContentRef<Button> multiplyButton;  // the multiplier's video
  Ref<GameObject> popup_car_offers;
  ContentRef<GameObject> left_btn;
  ContentRef<GameObject> right_btn;
  ContentRef<GameObject> nothanks_on_offer;
  Ref<GameObject> LevelCompletePanel;
  ContentRef<GameObject> win_btns;
  Ref<GameObject> loose_btns;
  Ref<GameObject> levelFailPanel;
  Ref<GameObject> revive_panel;
  Ref<GameObject> revived_popup;
  Ref<GameObject> level_skipped_popup;
  Ref<GameObject> coins_aded;
  EventList CarSpawn_Event;
  EventList GamePlayButton_SpawnEvent;

  // Run-time state.
  int currentLevel = 1;
  int carIndex = 0;
  Ref<VehicleController> rccCar;
  Ref<GameObject> checkpointTransform;
  int earning = 0;
  bool isbuttontouched = false;
  bool CarSpawn_Bool = false;
  int X_multy = 0;  // multiplier bucket, 0..6
  int x_value = 2;  // X_multy + 2
  int rewarded_cash = 0;
  int car_no = 0;  // browsed offer, 0..8

 private:
  Routine Countdown();
  void EndCountdown();
  void SpawnVehicle();
  void PlaceVehicleAtStart();
  void ApplyStoredSettings();
  void ApplyMusicSwitch();
  void LogLevelStart();
  void OpenPanel(const Ref<GameObject>& panel);
  void ClosePanel(const Ref<GameObject>& panel);
  void Leave(bool home);
  void SetDrivingCamera(bool enabled);
  void ShowCountdownStep(int index);
  void SetParticlesAndBlank(bool particles, bool blank);
  int PlayableLevel(int selected);
  int PlayableVehicle(int index) const;
  GameObject* CurrentCar() const;
  AudioSource* MusicSource() const;
  void SetMusicVolume(float volume);
  AudioClipPlayer* MusicPlayer() const;
  void ShowEarnings(int shownEarning);
  void ShowBrowsedOffer();
  void StopNeedle();
  void HideCutSceneCar();
  void LogLevelResult(const char* result);
  // The scene's placement controller; null, with an error line naming the offer, when there is none.
  AllAdsController* RewardedAds(const char* offer) const;
  void AskForInterstitial(void (AllAdsController::*placement)());

  // An offer of the level result (the doubling, the multiplier) pays at most
  // once: its button stops taking presses when its video is asked for and
  // comes back only when that video ends without a reward.
  struct ResultOffer {
    bool asked = false;
    bool paid = false;
  };
  // False (with the offer left as it was) when the offer is asked for or paid already.
  bool AskResultOffer(ResultOffer& offer, std::vector<Ref<Button>> buttons, const char* name, Action onReward);

  void SetDoublingButtons(bool interactable);

  std::vector<int> drawnOffers_;  // the offer elements set_rendom_vehicle_for_level_win showed
  ResultOffer doubling_;          // both doubling buttons of the reward panel share it
  ResultOffer multiplying_;
  RoutineHandle countdown_;
  bool countdownRunning_ = false;
  bool needleRising_ = true;
};

}  // namespace stunt
