/*
 * Runs the vehicle screen: browsing, buying with the stored balance, and unlocking or trying a
 * vehicle through rewarded videos. activeObjectIdx is the shared state: browsing moves it, and
 * buying, playing and the videos act on the vehicle it points at. Ownership, balance, video counts
 * and the trial live in PrefStore; RefreshLockState turns stored ownership into buttons, so it has
 * to follow a change of vehicle or ownership. A reward may arrive after the screen is gone, so the
 * callbacks hold a Ref to it. A trial ends in a timer that asks the live MainMenu to start the
 * level.
 */
#include "menus/vehicle_selection.h"

#include "ad_policy/all_ads_controller.h"
#include "menus/main_menu.h"
#include "menus/ui_switch.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/reset_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"

namespace stunt {

Ref<VehicleSelection> VehicleSelection::instance;
bool VehicleSelection::for_car_unlock = false;
int VehicleSelection::for_car_unlock_index = 0;

namespace {

// The constant exists for its initialiser, which registers the reset when the program's statics
// are set up; statics outlive a scene, so these three have to be put back explicitly.
const bool kResetStatics = ResetRegistry::Add([] {
  VehicleSelection::instance.Reset();
  VehicleSelection::for_car_unlock = false;
  VehicleSelection::for_car_unlock_index = 0;
});

constexpr const char* kTrialTimer = "start_level_with_lent_vehicle";

// Bar and label are set apart, so either may be missing; a rating of 0.5 fills half the bar and
// reads "50%".
void ShowRating(const Ref<Image>& bar, const Ref<Text>& label, float rating) {
  if (Image* image = bar.Get()) image->SetFillAmount(rating);
  // Scaled as a float, so a rating of 0.85 reads "85%", not "85.00000%".
  const float percent = rating * 100.0f;
  if (Text* text = label.Get()) text->text = FormatNumber(percent) + "%";
}

void SetArrow(const Ref<Button>& arrow, bool on) {
  Button* button = arrow.Get();
  if (!button) return;
  button->gameObject()->SetActive(on);
  button->interactable = on;
}

void SetSourceActive(const Ref<AudioSource>& source, bool active) {
  if (AudioSource* s = source.Get()) s->gameObject()->SetActive(active);
}

}  // namespace

namespace {

const RecordBindings& VehicleInfoRecord() {
  static const RecordBindings record = RecordBindings("VehicleInfo")
                                           .Field("speed", &VehicleInfo::speed)
                                           .Field("handling", &VehicleInfo::handling)
                                           .Field("acceleration", &VehicleInfo::acceleration)
                                           .Field("grip", &VehicleInfo::grip)
                                           .Field("name", &VehicleInfo::name);
  return record;
}

}  // namespace

// Built on the first call and shared by all instances afterwards. for_car_unlock is static, so it
// is bound through a getter that ignores the component it is given.
const ClassBindings* VehicleSelection::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("VehicleSelection")
          .Op("LeftFun", &VehicleSelection::LeftFun)
          .Op("RightFun", &VehicleSelection::RightFun)
          .Op("Buy", &VehicleSelection::Buy)
          .Op("Play", &VehicleSelection::Play)
          .Op("watch_video_for_unlock_car", &VehicleSelection::watch_video_for_unlock_car)
          .Op("watch_video_for_try_car", &VehicleSelection::watch_video_for_try_car)
          .Op("inSufficientCashCancel", &VehicleSelection::inSufficientCashCancel)
          .Op("showWatchVideoPanel", &VehicleSelection::showWatchVideoPanel)
          .Op("closeWatchVideoPanel", &VehicleSelection::closeWatchVideoPanel)
          .Op("Back", &VehicleSelection::Back)
          .Op("backPressed", &VehicleSelection::backPressed)
          .Op("UnlockVideoReward", &VehicleSelection::UnlockVideoReward)
          .Op("TrialVideoReward", &VehicleSelection::TrialVideoReward)
          .Field("activeObjectIdx", &VehicleSelection::activeObjectIdx)
          .Field("isLocked", &VehicleSelection::isLocked)
          .FieldGetter("for_car_unlock", [](Component&) { return FieldValue(VehicleSelection::for_car_unlock); })
          .Field("vehicleList", &VehicleSelection::vehicleList)
          .Field("vehicleimages", &VehicleSelection::vehicleimages)
          .Field("prices", &VehicleSelection::prices)
          .Record("vehicleInfo_List", &VehicleSelection::vehicleInfo_List, VehicleInfoRecord())
          .Field("speed", &VehicleSelection::speed)
          .Field("acceleration", &VehicleSelection::acceleration)
          .Field("handling", &VehicleSelection::handling)
          .Field("grip", &VehicleSelection::grip)
          .Field("speedPercantage", &VehicleSelection::speedPercantage)
          .Field("accelPercantage", &VehicleSelection::accelPercantage)
          .Field("handlingPercantage", &VehicleSelection::handlingPercantage)
          .Field("gripPercantage", &VehicleSelection::gripPercantage)
          .Field("vehicle_name", &VehicleSelection::vehicle_name)
          .Field("priceText", &VehicleSelection::priceText)
          .Field("totalEarningTxt", &VehicleSelection::totalEarningTxt)
          .Field("watch_videos_For_this_car", &VehicleSelection::watch_videos_For_this_car)
          .Field("leftButton", &VehicleSelection::leftButton)
          .Field("rightButton", &VehicleSelection::rightButton)
          .Field("playButton", &VehicleSelection::playButton)
          .Field("buybutton", &VehicleSelection::buybutton)
          .Field("lockSprite", &VehicleSelection::lockSprite)
          .Field("carSpecParent", &VehicleSelection::carSpecParent)
          .Field("insuficientCash", &VehicleSelection::insuficientCash)
          .Field("watchVideoPanel", &VehicleSelection::watchVideoPanel)
          .Field("loadingPanel", &VehicleSelection::loadingPanel)
          .Field("soundAudioSource", &VehicleSelection::soundAudioSource)
          .Field("musicAudioSource", &VehicleSelection::musicAudioSource)
          // Not readable as a value: a short balance shows the insufficient-cash popup.
          .OpIntFn("IsEnoughCash",
                   [](Component& c, int amount) { (void)static_cast<VehicleSelection&>(c).IsEnoughCash(amount); });
  return &bindings;
}

void VehicleSelection::OnEnable() {
  RefreshBalance();
  // Keeps vehicle 0 owned whatever the store held before, so later lock checks find at least one
  // vehicle that can be played.
  PrefStore::SetInt(PrefKeys::Vehicle(0), 1);
  ApplySoundSwitch(true);
  ApplyMusicSwitch();
  ShowFigures(activeObjectIdx);
}

void VehicleSelection::OnDisable() {
  if (!trialStarting) return;
  // Left (BACK) before the trial's level started: the start is cancelled with
  // the screen's timers, and so is its notice.
  trialStarting = false;
  if (MainMenu* menu = MainMenu::instance.Get()) UiSwitch::Hide(menu->vehicle_try_popup);
}

void VehicleSelection::Start() {
  instance = this;
  engine().clock().SetTimeScale(1.0f);
  Device::Installed().SetKeepScreenOn(true);
  isLocked = false;
  RefreshBalance();
  RefreshArrows(activeObjectIdx, 0, VehicleCount() - 1);
  RefreshLockState(activeObjectIdx);
}

void VehicleSelection::OnDestroy() {
  // A newer screen may have put itself here already; only the current holder clears the reference.
  if (instance.Get() == this) instance.Reset();
}

bool VehicleSelection::ValidIndex(int index, const char* what) const {
  if (index >= 0 && index < VehicleCount()) return true;
  Log::Error("VehicleSelection on '" + gameObject()->name() + "': " + what + ": no vehicle " + std::to_string(index));
  return false;
}

// --- Browsing ----------------------------------------------------------------------

void VehicleSelection::LeftFun() { Browse(-1); }

void VehicleSelection::RightFun() { Browse(+1); }

void VehicleSelection::Browse(int step) {
  Click();
  const int next = activeObjectIdx + step;
  // Stops at the ends of the list: at index 0 a step of -1 gives -1, so the click sounds, an error
  // is logged and the vehicle stays.
  if (!ValidIndex(next, "browse")) return;
  activeObjectIdx = next;
  ShowVehicle(next);
  // prices may be shorter than the vehicle list; the label then keeps the last price shown.
  if (next < static_cast<int>(prices.size())) {
    if (Text* text = priceText.Get()) text->text = std::to_string(prices[static_cast<size_t>(next)]);
  }
  // Hidden and shown again so its appearance starts over.
  UiSwitch::Hide(carSpecParent);
  UiSwitch::Show(carSpecParent);
  ShowFigures(next);
  RefreshArrows(next, 0, VehicleCount() - 1);
  RefreshLockState(next);
}

void VehicleSelection::ShowVehicle(int index) {
  // The two lists are walked apart, so they may differ in length; one with no entry for the index
  // ends up with all its entries hidden.
  for (size_t i = 0; i < vehicleList.size(); ++i) UiSwitch::SetShown(vehicleList[i], static_cast<int>(i) == index);
  for (size_t i = 0; i < vehicleimages.size(); ++i) UiSwitch::SetShown(vehicleimages[i], static_cast<int>(i) == index);
}

void VehicleSelection::ShowFigures(int index) {
  if (index < 0 || index >= static_cast<int>(vehicleInfo_List.size())) {
    Log::Error("VehicleSelection on '" + gameObject()->name() + "': no figures for vehicle " + std::to_string(index));
    return;
  }
  const VehicleInfo& info = vehicleInfo_List[static_cast<size_t>(index)];
  ShowRating(speed, speedPercantage, info.speed);
  ShowRating(acceleration, accelPercantage, info.acceleration);
  ShowRating(handling, handlingPercantage, info.handling);
  ShowRating(grip, gripPercantage, info.grip);
  if (Text* text = vehicle_name.Get()) text->text = info.name;
}

// Takes an arrow away at either end. With five vehicles, min is 0 and max 4: index 0 shows only
// the right arrow, 1 to 3 show both, 4 only the left.
void VehicleSelection::RefreshArrows(int index, int min, int max) {
  if (index <= min) {
    SetArrow(leftButton, false);
    SetArrow(rightButton, true);
  } else if (index < max) {
    SetArrow(leftButton, true);
    SetArrow(rightButton, true);
  } else {
    SetArrow(rightButton, false);
    SetArrow(leftButton, true);
  }
}

void VehicleSelection::RefreshLockState(int index) {
  // Only a stored 1 means owned; any other value takes the locked path.
  if (PrefStore::GetInt(PrefKeys::Vehicle(index)) == 1) {
    if (Button* play = playButton.Get()) {
      play->gameObject()->SetActive(true);
      play->interactable = true;
    }
    UiSwitch::Hide(buybutton);
    UiSwitch::Hide(lockSprite);
    isLocked = false;
    return;
  }
  if (Button* play = playButton.Get()) play->gameObject()->SetActive(false);
  UiSwitch::Show(buybutton);
  UiSwitch::Show(lockSprite);
  isLocked = true;
  if (Text* text = watch_videos_For_this_car.Get()) {
    text->text = std::to_string(PrefStore::GetInt(PrefKeys::VideoForCar(index)));
  }
}

void VehicleSelection::RefreshBalance() {
  if (Text* text = totalEarningTxt.Get()) text->text = std::to_string(PrefStore::GetInt(PrefKeys::TotalEarning));
}

// --- Buying, choosing, videos ----------------------------------------------------------

bool VehicleSelection::IsEnoughCash(int amount) {
  if (PrefStore::GetInt(PrefKeys::TotalEarning) >= amount) return true;
  UiSwitch::Show(insuficientCash);
  return false;
}

// Tests in order that the vehicle has a price, that it is not owned yet and that the balance
// covers it; the store is written only when all three hold. The click sounds on each path.
void VehicleSelection::Buy() {
  const int index = activeObjectIdx;
  if (index < 0 || index >= static_cast<int>(prices.size())) {
    Log::Error("VehicleSelection on '" + gameObject()->name() + "': no price for vehicle " + std::to_string(index));
    Click();
    return;
  }
  // An owned vehicle is never charged for a second time.
  if (PrefStore::GetInt(PrefKeys::Vehicle(index)) == 1) {
    RefreshLockState(index);
    Click();
    return;
  }
  const int price = prices[static_cast<size_t>(index)];
  const int balance = PrefStore::GetInt(PrefKeys::TotalEarning);
  // With a balance of 700, a price of 500 leaves 200; a balance of exactly 500 is also enough and
  // leaves 0.
  if (balance < price) {
    UiSwitch::Show(insuficientCash);
  } else {
    PrefStore::SetInt(PrefKeys::TotalEarning, balance - price);
    PrefStore::SetInt(PrefKeys::Vehicle(index), 1);
    // Both refreshes read the store, so they must come after the two writes.
    RefreshLockState(index);
    RefreshBalance();
  }
  Click();
}

void VehicleSelection::Play() { PrefStore::SetInt(PrefKeys::SelectedVehicleIndex, activeObjectIdx); }

// Passes the callback on; without an ads controller the request ends in the log and the callback
// is dropped without running.
void VehicleSelection::AskForReward(Action onReward) {
  AllAdsController* ads = AllAdsController::instance.Get();
  if (!ads) {
    Log::Error("VehicleSelection on '" + gameObject()->name() +
               "': no placement controller; no video can be asked for");
    return;
  }
  ads->ShowRewarded(std::move(onReward));
}

void VehicleSelection::watch_video_for_unlock_car() {
  // Copied into the callback by value, so browsing on before the reward arrives does not move it
  // to another vehicle.
  const int index = activeObjectIdx;
  if (!ValidIndex(index, "unlock video")) return;
  // Owed once earned, for the vehicle browsed when it was asked for: counted
  // here, or by the next menu's grant when this screen is gone.
  AskForReward([self = Ref<VehicleSelection>(this), index] {
    // The note is written before the screen is checked and withdrawn only when the count is made
    // here; left set, it also carries the index to count for.
    for_car_unlock = true;
    for_car_unlock_index = index;
    if (!self.Get()) return;
    for_car_unlock = false;
    CountUnlockVideo(index);
  });
}

// Counts for the vehicle shown at the time of the call, whereas the callback above counts for the
// one it was asked for.
void VehicleSelection::UnlockVideoReward() {
  if (!ValidIndex(activeObjectIdx, "unlock video")) return;
  CountUnlockVideo(activeObjectIdx);
}

// Works without the screen that asked: it writes to the store, then looks up whichever screen is
// live. With no vehicle list at hand it refuses only a negative index, so callers check the upper
// bound.
void VehicleSelection::CountUnlockVideo(int index) {
  if (index < 0) {
    Log::Error("VehicleSelection: no vehicle " + std::to_string(index) + " to count an unlock video for");
    return;
  }
  const int watched = PrefStore::GetInt(PrefKeys::VideoForCar(index)) + 1;
  PrefStore::SetInt(PrefKeys::VideoForCar(index), watched);
  // Equality means ownership is written once, by the video that brings the count to
  // kVideosToUnlock; later videos only raise the count.
  if (watched == kVideosToUnlock) PrefStore::SetInt(PrefKeys::Vehicle(index), 1);
  VehicleSelection* screen = instance.Get();
  if (screen && screen->activeObjectIdx == index) screen->RefreshLockState(index);
}

void VehicleSelection::watch_video_for_try_car() {
  // The trial belongs to this screen: if it is gone when the reward arrives, the callback does
  // nothing, and no note is left as there is for an unlock.
  AskForReward([self = Ref<VehicleSelection>(this)] {
    if (VehicleSelection* v = self.Get()) v->TrialVideoReward();
  });
}

// Lends the browsed vehicle: stores it as the trial car, shows the notice and starts the level
// kTrialPopupSeconds later. The ownership key is not touched, so a locked vehicle stays locked.
void VehicleSelection::TrialVideoReward() {
  const int index = activeObjectIdx;
  if (!ValidIndex(index, "trial video")) return;
  PrefStore::SetInt(PrefKeys::UseDummyCar, 1);
  PrefStore::SetInt(PrefKeys::DummyCar, index);
  MainMenu* menu = MainMenu::instance.Get();
  if (menu) UiSwitch::Show(menu->vehicle_try_popup);
  // A second reward within the wait restarts the timer, so the level is started once and not
  // twice.
  CancelInvoke(kTrialTimer);
  trialStarting = true;
  Invoke(kTrialTimer, kTrialPopupSeconds, [this] {
    // Lowered before store_race, so a screen closed by the level start is not taken for one the
    // player left.
    trialStarting = false;
    // Looked up again, since the menu found when the timer was set may have gone in the meantime.
    MainMenu* live = MainMenu::instance.Get();
    if (!live) {
      Log::Error("VehicleSelection on '" + gameObject()->name() + "': no main menu to start the level");
      return;
    }
    UiSwitch::Hide(live->vehicle_try_popup);
    live->store_race();
  });
}

// --- Panels and sounds -------------------------------------------------------------------

void VehicleSelection::inSufficientCashCancel() {
  Click();
  UiSwitch::Hide(insuficientCash);
}

void VehicleSelection::showWatchVideoPanel() {
  Click();
  UiSwitch::Show(watchVideoPanel);
}

void VehicleSelection::closeWatchVideoPanel() {
  Click();
  UiSwitch::Hide(watchVideoPanel);
}

void VehicleSelection::Back() {
  Click();
  UiSwitch::Show(loadingPanel);
}

void VehicleSelection::backPressed() { Back(); }

// report is off for clicks, which would otherwise write a log line each time. A stored value other
// than 0 or 1 leaves the source as it was.
void VehicleSelection::ApplySoundSwitch(bool report) {
  const int sound = PrefStore::GetInt(PrefKeys::Sound);
  if (sound != 0 && sound != 1) return;
  SetSourceActive(soundAudioSource, sound == 0);
  if (report) Log::Info(sound == 0 ? "BG Sound ON" : "BG Sound OFF");
}

void VehicleSelection::ApplyMusicSwitch() {
  const int music = PrefStore::GetInt(PrefKeys::Music);
  if (music != 0 && music != 1) return;
  SetSourceActive(musicAudioSource, music == 0);
  Log::Info(music == 0 ? "BG Music oN" : "BG MUSIC oFF");
}

// The stored sound switch holds for every click, whichever screen changed it.
void VehicleSelection::Click() {
  // Comes first because it decides whether the source is active: with sound stored as 1 its object
  // is switched off, and the check below ends the click silently.
  ApplySoundSwitch(false);
  AudioSource* source = soundAudioSource.Get();
  if (!source || !source->isActiveAndEnabled() || !source->clip()) return;
  source->Play();
}

}  // namespace stunt
