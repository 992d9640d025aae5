#pragma once

#include <string>
#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace stunt {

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
// result and the rewards pending on it. All are cleared when a gameplay scene starts.
class GamePlayManager : public Component {
 public:
  // `Next` plays levels up to this one.
  static constexpr int kLastLevel = 50;
  static constexpr float kPausedClockSpeed = 0.1f;
  static constexpr float kNitroMinSpeed = 5.0f;  // km/h

  static Ref<GamePlayManager> instance;
  static bool isLevelComplete;
  static bool isLevelFailed;
  static bool revive_ad;
  static bool reward_double;
  static bool skip_level;
  static bool free_car;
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
  void gift_box_timer();
  void show_gift_box();

  // Steps run by timers.
  void release_button_touch();
  void respawn_vehicle();
  void unfreeze_vehicle();
  void respawn_finished();
  void hide_camera_flash();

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
  std::vector<Ref<GameObject>> offers_cars;
  std::vector<Ref<GameObject>> offers_cars1;
  int give_car = 0;
  Ref<Button> Gift_box;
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

 private:
  Routine Countdown();
  void EndCountdown();
  void SpawnVehicle();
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

  RoutineHandle countdown_;
  bool countdownRunning_ = false;
};

}  // namespace stunt
