/*
 * Runs a prize draw in which the number is fixed first and the bar only acts it out. lottery_video
 * asks for the video, its callback reaches Draw through after_lottery, and Draw looks up the prize
 * and starts the repeating tick, loadingnum_increament. The tick moves the bar until it reaches
 * the number, then add_lottery_reward schedules show_popup, which pays. drawing_ stays true along
 * this path, so OnDisable can tell whether a prize is still unpaid.
 */
#include "rewards/lottery.h"

#include <iterator>
#include <string>

#include "ad_policy/all_ads_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "rewards/panel_controls.h"

namespace stunt {

namespace {

// Starting and cancelling the tick both go by this name, which is spelled like the Op bound in
// GetBindings.
constexpr const char* kTick = "loadingnum_increament";
constexpr int kHighlightChild = 2;

// One box's prize: an inclusive span of drawn numbers, its coins, and how far the bar moves per
// tick. The spans must cover 7 to 70 without a gap, or Draw would reject a number it can be given.
// Span width sets the odds: 13 to 19 is 7 of the 64 numbers, 67 to 70 only 4.
struct BoxPrize {
  int lowestDraw;
  int highestDraw;
  int coins;
  float step;
};

// Element b - 1 is box b.
constexpr BoxPrize kPrizes[lottery::kBoxes] = {
    {7, 12, 100, 0.2f},   {13, 19, 200, 0.2f},  {20, 24, 50, 0.2f},   {25, 30, 500, 0.3f},
    {31, 36, 1000, 0.3f}, {37, 42, 1200, 0.4f}, {43, 48, 500, 0.4f},  {49, 54, 600, 0.4f},
    {55, 60, 100, 0.4f},  {61, 66, 50, 0.4f},   {67, 70, 2000, 0.5f},
};

// Both ends belong to the range. A value between two ranges, such as 12.65, belongs to no box.
struct BarRange {
  float from;
  float to;
};

// Where the pointer stands over box b - 1 (the last box is everything above 66.6).
constexpr BarRange kPointerRanges[lottery::kBoxes - 1] = {
    {7.0f, 12.6f},  {12.7f, 19.1f}, {19.2f, 24.9f}, {25.0f, 30.9f}, {31.0f, 36.7f},
    {36.8f, 42.9f}, {43.0f, 48.7f}, {48.8f, 54.7f}, {54.8f, 60.5f}, {60.6f, 66.6f},
};
constexpr float kLastBoxAbove = 66.6f;

}  // namespace

const ClassBindings* lottery::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("lottery")
                                            .Op("lottery_video", &lottery::lottery_video)
                                            .Op("after_lottery", &lottery::after_lottery)
                                            .Op("loadingnum_increament", &lottery::loadingnum_increament)
                                            .Op("add_lottery_reward", &lottery::add_lottery_reward)
                                            .Op("show_popup", &lottery::show_popup)
                                            .Op("hide_lottery_popup", &lottery::hide_lottery_popup)
                                            .Op("Draw", &lottery::Draw)
                                            .Field("Lottery_rewarded_popup", &lottery::Lottery_rewarded_popup)
                                            .Field("arrow", &lottery::arrow)
                                            .Field("claimbtn", &lottery::claimbtn)
                                            .Field("hand", &lottery::hand)
                                            .Field("Lottery_slider", &lottery::Lottery_slider)
                                            .Field("speed_slider", &lottery::speed_slider)
                                            .Field("lottery_reward", &lottery::lottery_reward)
                                            .Field("slider_decrement", &lottery::slider_decrement)
                                            .Field("rewarded_cash", &lottery::rewarded_cash)
                                            .Field("rewarded_item", &lottery::rewarded_item)
                                            .Field("lottery_text", &lottery::lottery_text)
                                            .Field("lottery_Items", &lottery::lottery_Items)
                                            .Field("lottery_Items1", &lottery::lottery_Items1);
  return &bindings;
}

// The first span holding the number wins: 40 lies in 37 to 42, so it gives box 6, 1200 coins and
// step 0.4. On false the three outputs are left as they were.
bool lottery::Prize(int drawn, int& box, int& coins, float& step) {
  for (int i = 0; i < kBoxes; ++i) {
    const BoxPrize& prize = kPrizes[i];
    if (drawn < prize.lowestDraw || drawn > prize.highestDraw) continue;
    box = i + 1;
    coins = prize.coins;
    step = prize.step;
    return true;
  }
  return false;
}

// A value of 40 lies in 36.8 to 42.9 and gives 6, 12.65 gives 0, and 68 gives 11.
int lottery::BoxAt(float barValue) {
  if (barValue > kLastBoxAbove) return kBoxes;
  for (int i = 0; i < static_cast<int>(std::size(kPointerRanges)); ++i) {
    if (barValue >= kPointerRanges[i].from && barValue <= kPointerRanges[i].to) return i + 1;
  }
  return 0;
}

void lottery::lottery_video() {
  AllAdsController* ads = AllAdsController::instance.Get();
  if (!ads) {
    Log::Error("lottery on '" + gameObject()->name() + "': no placement controller to ask for the lottery video");
    return;
  }
  // The video may end after this panel is gone, so the callback holds a Ref and looks the panel up
  // again instead of using a raw pointer.
  ads->ShowRewarded([self = Ref<lottery>(this)] {
    if (lottery* l = self.Get()) l->after_lottery();
  });
}

// The upper end of Range is left out, so the + 1 is what lets 70 be drawn.
void lottery::after_lottery() { Draw(engine().random().Range(kLowestDraw, kHighestDraw + 1)); }

void lottery::Draw(int drawn) {
  int box = 0;
  int coins = 0;
  float step = 0.0f;
  // Checked before any member changes, so a rejected number leaves a running draw as it was.
  if (!Prize(drawn, box, coins, step)) {
    Log::Error("lottery on '" + gameObject()->name() + "': " + std::to_string(drawn) +
               " is not a number of the draw (" + std::to_string(kLowestDraw) + " to " + std::to_string(kHighestDraw) +
               ")");
    return;
  }
  rewarded_item = 0;
  SetBar(0.0f);
  speed_slider = kTickSeconds;
  // From here until payment, closing the panel pays rewarded_cash through OnDisable.
  drawing_ = true;
  lottery_reward = static_cast<float>(drawn);
  rewarded_cash = coins;
  slider_decrement = step;
  if (Text* t = lottery_text.Get()) t->text = std::to_string(rewarded_cash) + " COINS";
  HideMarks();
  PanelControls::SetInteractable(claimbtn, false);
  PanelControls::StartPointer(arrow);
  if (GameObject* h = hand.Get()) h->SetActive(false);
  // One bar at a time, even when a second reward arrives while it runs.
  CancelInvoke(kTick);
  // The first delay and the interval are both 0.01 s, so a draw of 40 at 0.4 per tick needs about
  // 100 ticks, roughly a second.
  InvokeRepeating(kTick, speed_slider, speed_slider);
}

void lottery::loadingnum_increament() {
  Slider* bar = Lottery_slider.Get();
  if (!bar) {
    Log::Error("lottery on '" + gameObject()->name() + "': no bar (Lottery_slider); the draw stops");
    CancelInvoke(kTick);
    return;
  }
  // In a gap between boxes BoxAt gives 0 and the last box stays lit. Below 7 no box has been
  // passed yet, so nothing is lit.
  if (const int box = BoxAt(bar->value()); box != 0) rewarded_item = box;
  if (rewarded_item != 0) ShowHighlight(rewarded_item);
  // A bar whose range ends short of the number stops at its end rather than run forever.
  if (bar->value() < lottery_reward && bar->value() < bar->maxValue()) {
    // The bar has to hold fractions: with wholeNumbers on, 0 + 0.2 would round back to 0 and the
    // draw would never end.
    bar->SetValue(bar->value() + slider_decrement);
    return;
  }
  // Boxes count from 1 and the list from 0. If no box was passed, the index is -1 and At returns
  // null.
  if (GameObject* won = PanelControls::At(lottery_Items1, rewarded_item - 1)) won->SetActive(true);
  // The last step can overshoot, for example from about 24.9 to 25.2 for a draw of 25, so the bar
  // is put back on the number.
  bar->SetValue(lottery_reward);
  add_lottery_reward();
  CancelInvoke(kTick);
}

void lottery::add_lottery_reward() {
  PanelControls::StopPointer(arrow);
  // drawing_ stays true during this wait, so a panel closed before the popup still pays.
  Invoke("show_popup", kPayDelay);
}

void lottery::show_popup() {
  // Lowered before paying, so a later OnDisable does not pay the same prize again.
  drawing_ = false;
  PanelControls::Pay(*this, PrefKeys::TotalEarning, rewarded_cash);
  if (GameObject* popup = Lottery_rewarded_popup.Get()) popup->SetActive(true);
  CancelInvoke("show_popup");
}

void lottery::OnDisable() {
  if (!drawing_) return;
  // Closed mid-draw: the prize bought with the video is paid now, and the
  // panel opens again ready for the next draw rather than locked.
  drawing_ = false;
  CancelInvoke(kTick);
  // The popup call may already be scheduled; left in place, it could pay the prize a second time.
  CancelInvoke("show_popup");
  PanelControls::StopPointer(arrow);
  PanelControls::Pay(*this, PrefKeys::TotalEarning, rewarded_cash);
  hide_lottery_popup();
}

// Also serves as the reset after a draw cut short. Draw locks the claim button, and this is where
// it is unlocked.
void lottery::hide_lottery_popup() {
  HideMarks();
  SetBar(0.0f);
  speed_slider = kTickSeconds;
  PanelControls::SetInteractable(claimbtn, true);
  if (GameObject* h = hand.Get()) h->SetActive(true);
  if (GameObject* popup = Lottery_rewarded_popup.Get()) popup->SetActive(false);
}

void lottery::ShowHighlight(int box) {
  for (int i = 0; i < static_cast<int>(lottery_Items.size()); ++i) {
    GameObject* item = lottery_Items[static_cast<size_t>(i)].Get();
    // An item with fewer than three children has no highlight to switch and is skipped.
    if (!item || item->ChildCount() <= kHighlightChild) continue;
    item->Child(kHighlightChild)->SetActive(i == box - 1);
  }
}

void lottery::HideMarks() {
  // Box 0 matches no index, so every highlight goes off.
  ShowHighlight(0);
  PanelControls::ShowAll(lottery_Items1, false);
}

void lottery::SetBar(float value) {
  if (Slider* bar = Lottery_slider.Get()) bar->SetValue(value);
}

}  // namespace stunt
