#pragma once

#include <string>
#include <vector>

#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class AudioSource;
class Button;
class Slider;
class Text;

// The main menu's controller: one component that switches the panels of
// "Main Menu New" (main panel, settings, exit, coin videos, mini-games, and
// the play flow mode -> day or night -> level -> vehicle screen -> loading
// screen), applies the audio and steering settings, pays the coin videos and
// runs the menu's ad breaks. Buttons call the operations by name.
class MainMenu : public Component {
 public:
  static Ref<MainMenu> instance;
  // The day-or-night choice; no other behaviour depends on it.
  static int DayNight_;
  // Owed rewards (earned while no menu was live to pay them) for the deferred
  // grant: a coin video, a level trial.
  static bool addreward;
  static bool unlock_level;

  static constexpr int kCoinVideoReward = 350;
  static constexpr int kFivekReward = 500;
  static constexpr double kPopupSeconds = 3.0;
  static constexpr double kSoundOffDelay = 0.2;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Main panel, settings, exit.
  void Play();
  void SettingPanelShow();
  void closeSettingPanel();
  void exit();
  void No();
  void Yes();
  void BtnClickSound();

  // Vehicle screen and the way into the level.
  void stor_back();
  void store_race();
  void moveToGamePlay();

  // Mini-games, daily reward, coin videos, ad breaks.
  void open_spin_panel();
  void close_spin_panel();
  void open_lottery_panel();
  void close_lottery_panel();
  void open_daily_reward();
  void showWatchVideoPanel();
  void closeWatchVideoPanel();
  void show_loadingfor_ads();
  void show_ads();
  void watchRewardVideo();
  void five_k_watchRewardVideo();
  void give_cash();
  void Fivekad();
  void update_earnings();
  // What update_earnings last wrote on the balance labels ("0" before it ran):
  // a label built later starts with it, as one built with the menu would show.
  const std::string& EarningsText() const { return earningsText_; }

  // Audio and steering settings.
  void SetSound(int index);
  void SoundOn();
  void SoundOff();
  void MusicOn();
  void MusicOff();
  void VolumeOn();
  void VolumeOf();
  void SetMobileController(int index);

  // Links.
  void rateUs();
  void moreApps();
  void privacy_policy();
  void taxi_link();
  void parking_link();
  void shooting_link();
  void speed_link();
  void drift_link();

  // Mode, day-or-night and level panels.
  void selectMode(int mode);
  void ModeSelection_PlayButton();
  void mode_back();
  void DayNight_ModeSelect(int option);
  void select_mode();
  void DayNight_Back();
  void levelSelected(int levelNumber);
  void LevelSelected_PlayButton();
  void close_levels_popups();
  void levels_back();
  void left_mega();
  void right_mega();
  void left_Impossible();
  void right_Impossible();
  void unlock_this_level(int levelNumber);
  // The locked-level popup's video button: a trial of the level just chosen.
  void unlock_selected_level();
  void hide_animation_levels();
  // The level buttons of a mode (0 mega ramp, 1 impossible) are built when the
  // level panel first shows that mode: this builds them now if they are still
  // waiting (a no-op once built). Read Mega_levels, Impossible_levels and
  // their sets after it.
  void BuildLevelButtons(int mode);
  // Told by the scene's level list once its buttons exist: they take the lock
  // display and the set shown that the menu gave them while they did not.
  void LevelButtonsBuilt(int mode);
  void show_animation_levels();
  // What the level-trial video pays: the level opens for one try and the
  // vehicle screen follows 3 s later (also run by the deferred grant).
  void LevelTrialReward();

  // --- Scene settings: the main menu ------------------------------------------
  Ref<GameObject> menu;
  Ref<GameObject> store_assets;
  Ref<GameObject> store_camera;
  Ref<GameObject> store;
  Ref<GameObject> modePannel;
  Ref<GameObject> DayNight_Panel;
  Ref<GameObject> levels;
  Ref<GameObject> settingsPanel;
  Ref<GameObject> exitPanel;
  Ref<GameObject> watchVideoPanel;
  Ref<GameObject> spin_panel;
  Ref<GameObject> lottery_panel;
  Ref<GameObject> dailyRewardPanel;
  Ref<GameObject> rewarded_popup;
  Ref<GameObject> vehicle_try_popup;
  Ref<GameObject> level_try_popup;
  Ref<GameObject> loading;
  Ref<GameObject> Loading_ForADs;
  std::vector<Ref<Text>> earnings;
  Ref<AudioSource> btnClick;
  Ref<AudioSource> soundAudioSource;
  Ref<AudioSource> musicAudioSource;
  std::vector<Ref<GameObject>> soundsGlow;
  std::vector<Ref<GameObject>> musicglow;
  std::vector<Ref<GameObject>> volumeGlow;
  Ref<Slider> master_volume;
  Ref<Slider> music_volume;
  std::vector<Ref<GameObject>> controls;

  std::string rateUsUrl;
  std::string moreAppsUrl;
  std::string privacyPolicyUrl;
  std::string taxiUrl;
  std::string parkingUrl;
  std::string shootingUrl;
  std::string speedUrl;
  std::string driftUrl;

  // --- Scene settings: mode, day-or-night and level panels ---------------------
  Ref<Button> mode1;
  Ref<Button> mode2;
  Ref<GameObject> playbtnmodes;
  Ref<GameObject> DayNightPanel_Highlighter;
  Ref<GameObject> DayNightPanel_PlayButton;
  Ref<GameObject> Levels_Mega;
  Ref<GameObject> Levels_impossible;
  std::vector<Ref<Button>> Mega_levels;
  std::vector<Ref<Button>> Impossible_levels;
  std::vector<Ref<GameObject>> Mega_levels_set;
  std::vector<Ref<GameObject>> Impossible_levels_set;
  Ref<GameObject> Mega_left_errow;
  Ref<GameObject> Mega_right_errow;
  Ref<GameObject> Imp_left_errow;
  Ref<GameObject> Imp_right_errow;
  int set_no = 0;
  int Imp_set_no = 0;
  Ref<GameObject> PlayButton;
  Ref<GameObject> level_isLocked_popup;
  Ref<GameObject> level_isLocked_popup_impossible;
  Ref<GameObject> _HighlighterLevelSelection;

 private:
  std::string earningsText_ = "0";
  void Click();
  void ApplyAudioSettings();
  void ApplySoundSetting();
  void ApplyVolumeDisplay(int volumeFlag);
  void ShowMusic(int musicFlag);
  void SetSoundSource(bool active);
  void Highlight(const std::vector<Ref<GameObject>>& pair, int index, const char* listName);
  void ShowModeOpenState();
  void SetUpLevelPanel();
  // What SetUpLevelPanel showed per mode, for a list built after it.
  bool levelPanelSetUp_ = false;
  int levelProgressShown_[2] = {0, 0};
  void RefreshMegaArrows();
  void RefreshImpossibleArrows();
  void OpenUrl(const std::string& url, const char* what);
  void AskForReward(Action onReward);
  void OpenVehicleScreen();
};

}  // namespace stunt
