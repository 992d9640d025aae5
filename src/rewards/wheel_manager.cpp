/*
 * Turns a rewarded video into one wheel spin and a payout. Spin asks for the video, callback locks
 * the panel and runs the wheel, and the wheel reports its segment to SpinResult through the
 * listener added in Start. SpinResult stores the prize in money and Itam_value, pays it by way of
 * UpdateText and schedules show_popup. Those two fields stay in use until OkWin, which clears the
 * highlight they point to and unlocks the buttons.
 */
#include "rewards/wheel_manager.h"

#include "ad_policy/all_ads_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/packages/spin_wheel.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/panel_controls.h"

namespace stunt {

namespace {

// item is the index into all_items and all_items1, so those lists must follow the order of the
// segments.
struct SegmentPrize {
  int coins;
  int item;
};

// Element s - 1 is segment s.
constexpr SegmentPrize kPrizes[WheelManager::kSegments] = {
    {100, 0}, {500, 1}, {1000, 2}, {150, 3}, {2000, 4}, {100, 5}, {200, 6}, {300, 7},
};

void ShowText(const Ref<Text>& text, bool shown) {
  if (Text* t = text.Get()) t->gameObject()->SetActive(shown);
}

void SetText(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->text = value;
}

}  // namespace

// The table is built on the first call and then shared by all instances.
const ClassBindings* WheelManager::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("WheelManager")
                                            .Op("Spin", &WheelManager::Spin)
                                            .Op("callback", &WheelManager::callback)
                                            .Op("UpdateText", &WheelManager::UpdateText)
                                            .Op("show_popup", &WheelManager::show_popup)
                                            .Op("OkWin", &WheelManager::OkWin)
                                            .Op("SpinResult", &WheelManager::SpinResult)
                                            .Field("wheel", &WheelManager::wheel)
                                            .Field("money", &WheelManager::money)
                                            .Field("coins_txt", &WheelManager::coins_txt)
                                            .Field("win", &WheelManager::win)
                                            .Field("winT", &WheelManager::winT)
                                            .Field("spin", &WheelManager::spin)
                                            .Field("totalcashStr", &WheelManager::totalcashStr)
                                            .Field("_Spinner", &WheelManager::_Spinner)
                                            .Field("arrow", &WheelManager::arrow)
                                            .Field("hands", &WheelManager::hands)
                                            .Field("close", &WheelManager::close)
                                            .Field("Itam_value", &WheelManager::Itam_value)
                                            .Field("all_items", &WheelManager::all_items)
                                            .Field("all_items1", &WheelManager::all_items1);
  return &bindings;
}

// Leaves both outputs untouched when it returns false, which SpinResult relies on to keep the
// previous prize. Segment 4 reads element 3 and gives 150 coins and item 3.
bool WheelManager::Prize(int segment, int& coins, int& item) {
  if (segment < 1 || segment > kSegments) return false;
  coins = kPrizes[segment - 1].coins;
  item = kPrizes[segment - 1].item;
  return true;
}

// The wheel component has to exist before Start, which gives it its graphic and listens to it.
// Whatever wheel held before is replaced.
void WheelManager::Awake() {
  SpinWheel* created = gameObject()->AddComponent<SpinWheel>();
  created->segments = kSegments;
  wheel = created;
}

void WheelManager::Start() {
  // Replaces the 300 the field is declared with, so nothing counts as won before the first spin.
  money = 0;
  SpinWheel* w = wheel.Get();
  if (!w) return;
  if (_Spinner) {
    w->wheel = _Spinner;
  } else {
    Log::Error("WheelManager on '" + gameObject()->name() + "': no wheel graphic (_Spinner) to turn");
  }
  // Added once here rather than on each spin, since a second listener would pay every prize twice.
  w->onStopped.AddListener([self = Ref<WheelManager>(this)](int segment) {
    if (WheelManager* m = self.Get()) m->SpinResult(segment);
  });
}

void WheelManager::Spin() {
  AllAdsController* ads = AllAdsController::instance.Get();
  if (!ads) {
    Log::Error("WheelManager on '" + gameObject()->name() + "': no placement controller to ask for the spin video");
    return;
  }
  // The Ref is checked when the reward comes in, because the panel may have been destroyed while
  // the video played.
  ads->ShowRewarded([self = Ref<WheelManager>(this)] {
    if (WheelManager* m = self.Get()) m->callback();
  });
}

void WheelManager::callback() {
  SpinWheel* w = wheel.Get();
  if (!w) {
    Log::Error("WheelManager on '" + gameObject()->name() + "': the spin wheel is gone; no spin");
    return;
  }
  PanelControls::StartPointer(arrow);
  if (GameObject* h = hands.Get()) h->SetActive(false);
  PanelControls::SetInteractable(spin, false);
  PanelControls::SetInteractable(close, false);
  // The result does not come back here: it arrives later through onStopped, and the buttons stay
  // locked until OkWin.
  StartRoutine(w->Run());
}

void WheelManager::SpinResult(int segment) {
  // The outputs start from the current prize, so they hold valid values whatever Prize returns.
  int coins = money;
  int item = Itam_value;
  if (Prize(segment, coins, item)) {
    money = coins;
    Itam_value = item;
  } else {
    Log::Warning("WheelManager on '" + gameObject()->name() + "': no segment " + std::to_string(segment) +
                 "; the previous prize stands");
  }
  PanelControls::PlayAnimation(PanelControls::At(all_items, Itam_value));
  if (GameObject* highlight = PanelControls::At(all_items1, Itam_value)) highlight->SetActive(true);
  PanelControls::StopPointer(arrow);
  // The popup is delayed so that the segment animation and the coin text are seen first;
  // show_popup ends both.
  Invoke("show_popup", kPopupDelay);
  UpdateText();
}

// Pays as well as writing the texts, so each call adds money to the balance again; it belongs once
// to each result.
void WheelManager::UpdateText() {
  const std::string shown = std::to_string(money) + " COINS";
  SetText(coins_txt, shown);
  SetText(winT, shown);
  PanelControls::Pay(*this, totalcashStr, money);
  ShowText(coins_txt, true);
}

void WheelManager::show_popup() {
  // Itam_value must still be the index that SpinResult used, or the wrong segment's animation
  // would be stopped.
  PanelControls::StopAnimation(PanelControls::At(all_items, Itam_value));
  if (GameObject* popup = win.Get()) popup->SetActive(true);
  ShowText(coins_txt, false);
  // Drops any other call still waiting under this name, so the popup does not reopen after OkWin.
  CancelInvoke("show_popup");
}

// Undoes what callback and SpinResult set up. Stopping the animation and the pointer again covers
// an OK that comes before show_popup has run.
void WheelManager::OkWin() {
  PanelControls::StopAnimation(PanelControls::At(all_items, Itam_value));
  if (GameObject* highlight = PanelControls::At(all_items1, Itam_value)) highlight->SetActive(false);
  if (GameObject* popup = win.Get()) popup->SetActive(false);
  PanelControls::SetInteractable(spin, true);
  PanelControls::StopPointer(arrow);
  if (GameObject* h = hands.Get()) h->SetActive(true);
  PanelControls::SetInteractable(close, true);
}

}  // namespace stunt
