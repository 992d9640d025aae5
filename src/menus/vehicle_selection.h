#pragma once

#include <vector>

#include "menus/vehicle_info.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class AudioSource;
class Button;
class Image;
class Text;

// The vehicle screen: browse the vehicles one at a time with their ratings and
// price, buy one with coins, unlock it with three rewarded videos, borrow it for
// one level with one video, and choose it. Ownership lives in "Vehicle" + index,
// the choice in "SelectedVehicleIndex".
class VehicleSelection : public Component {
 public:
  static Ref<VehicleSelection> instance;
  // An unlock video earned while no screen was there to count it, and the
  // vehicle it was for; the deferred grant counts it.
  static bool for_car_unlock;
  static int for_car_unlock_index;

  static constexpr int kVideosToUnlock = 3;
  static constexpr double kTrialPopupSeconds = 3.0;

  const ClassBindings* GetBindings() const override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  void LeftFun();
  void RightFun();
  void Buy();
  void Play();
  void watch_video_for_unlock_car();
  void watch_video_for_try_car();
  bool IsEnoughCash(int amount);
  void inSufficientCashCancel();
  void showWatchVideoPanel();
  void closeWatchVideoPanel();
  void Back();
  void backPressed();
  // What the unlock video pays: one more video toward the browsed vehicle
  // (also run by the deferred grant).
  void UnlockVideoReward();
  // One more unlock video toward vehicle `index`; a live screen browsing it shows the count.
  static void CountUnlockVideo(int index);
  // What the trial video pays: the browsed vehicle is lent for the next level,
  // which starts 3 s later.
  void TrialVideoReward();

  int VehicleCount() const { return static_cast<int>(vehicleList.size()); }

  // --- Scene settings -------------------------------------------------------
  std::vector<Ref<GameObject>> vehicleList;
  // (run-time) a trial's level start is on its way; leaving the screen cancels it.
  bool trialStarting = false;
  std::vector<Ref<GameObject>> vehicleimages;
  std::vector<int> prices;
  std::vector<VehicleInfo> vehicleInfo_List;
  Ref<Image> speed;
  Ref<Image> acceleration;
  Ref<Image> handling;
  Ref<Image> grip;
  Ref<Text> speedPercantage;
  Ref<Text> accelPercantage;
  Ref<Text> handlingPercantage;
  Ref<Text> gripPercantage;
  Ref<Text> vehicle_name;
  Ref<Text> priceText;
  Ref<Text> totalEarningTxt;
  Ref<Text> watch_videos_For_this_car;
  Ref<Button> leftButton;
  Ref<Button> rightButton;
  Ref<Button> playButton;
  Ref<GameObject> buybutton;
  Ref<GameObject> lockSprite;
  Ref<GameObject> carSpecParent;
  Ref<GameObject> insuficientCash;
  Ref<GameObject> watchVideoPanel;
  Ref<GameObject> loadingPanel;
  Ref<AudioSource> soundAudioSource;
  Ref<AudioSource> musicAudioSource;

  // --- Run-time ---------------------------------------------------------------
  int activeObjectIdx = 0;
  bool isLocked = false;

 private:
  void Browse(int step);
  void ShowVehicle(int index);
  void ShowFigures(int index);
  void RefreshArrows(int index, int min, int max);
  void RefreshLockState(int index);
  void RefreshBalance();
  void ApplySoundSwitch(bool report);
  void ApplyMusicSwitch();
  void Click();
  void AskForReward(Action onReward);
  bool ValidIndex(int index, const char* what) const;
};

}  // namespace stunt
