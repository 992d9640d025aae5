/*
 * Runs one prize draw as a chain of steps: startSpin asks for a rewarded video, its reward calls
 * callback_, SpinLoop moves the strip, runthiscode reads the prize and showDialog pays it. The
 * last two are started by name through Invoke, so renaming either method means changing its string
 * too. SlideSpincoins carries the prize from the reading to the payout. callback_ locks the
 * buttons and closeDialog unlocks them, so each way out of a draw has to reach closeDialog.
 */
#include "rewards/slide_spin_manager.h"

#include <charconv>
#include <iterator>

#include "ad_policy/all_ads_controller.h"
#include "platform/engine/color.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/packages/scroll_snap.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rewards/panel_controls.h"

namespace stunt {

namespace {

// The position in this table is the index into items_images, so both must keep the same order:
// 1000 coins is entry 3 and shows items_images[3].
constexpr int kPictureValues[] = {200, 500, 100, 1000, 300, 700, 150};
constexpr int kValueTextChild = 1;

// Borrows the string inside the panel's second child, so the pointer is good only while that Text
// lives. Null when the panel has fewer than two children or the second has no Text.
const std::string* ValueText(const GameObject& panel) {
  if (panel.ChildCount() <= kValueTextChild) return nullptr;
  const Text* text = panel.Child(kValueTextChild)->GetComponent<Text>();
  return text ? &text->text : nullptr;
}

}  // namespace

const ClassBindings* SlideSpinManager::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("SlideSpinManager")
                                            .Op("startSpin", &SlideSpinManager::startSpin)
                                            .Op("callback_", &SlideSpinManager::callback_)
                                            .Op("startRandomSpining", &SlideSpinManager::startRandomSpining)
                                            .Op("runthiscode", &SlideSpinManager::runthiscode)
                                            .Op("showDialog", &SlideSpinManager::showDialog)
                                            .Op("closeDialog", &SlideSpinManager::closeDialog)
                                            .Field("tempNo", &SlideSpinManager::tempNo)
                                            .Field("reward_dialog", &SlideSpinManager::reward_dialog)
                                            .Field("hand", &SlideSpinManager::hand)
                                            .Field("arrow", &SlideSpinManager::arrow)
                                            .Field("coinstext", &SlideSpinManager::coinstext)
                                            .Field("SlideSpincoins", &SlideSpinManager::SlideSpincoins)
                                            .Field("totalcashStr", &SlideSpinManager::totalcashStr)
                                            .Field("start", &SlideSpinManager::start)
                                            .Field("close", &SlideSpinManager::close)
                                            .Field("scrollbuttons", &SlideSpinManager::scrollbuttons)
                                            .Field("items_images", &SlideSpinManager::items_images);
  return &bindings;
}

int SlideSpinManager::PictureOf(int coins) {
  for (int i = 0; i < static_cast<int>(std::size(kPictureValues)); ++i) {
    if (kPictureValues[i] == coins) return i;
  }
  return -1;
}

// Trims spaces and tabs, then requires one number to fill all that is left: " 500 " gives 500,
// while "500x", "+5" and a blank text give nothing.
std::optional<int> SlideSpinManager::ReadCoins(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const size_t last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // from_chars accepts a leading minus, so the first character is checked here to keep negative
  // prizes out.
  if (*begin < '0' || *begin > '9') return std::nullopt;
  int value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // With a digit in front, an error means the number does not fit an int; a stop before the end
  // means something follows the digits, as in "1 000".
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

void SlideSpinManager::startSpin() {
  AllAdsController* ads = AllAdsController::instance.Get();
  if (!ads) {
    Log::Error("SlideSpinManager on '" + gameObject()->name() + "': no placement controller to ask for the spin video");
    return;
  }
  // The reward can arrive after this component is gone, so the callback holds a Ref and checks it
  // instead of using a bare this.
  ads->ShowRewarded([self = Ref<SlideSpinManager>(this)] {
    if (SlideSpinManager* m = self.Get()) m->callback_();
  });
}

void SlideSpinManager::callback_() {
  PanelControls::ShowAll(items_images, false);
  SetButtonsInteractable(false);
  if (GameObject* h = hand.Get()) h->SetActive(false);
  PanelControls::StartPointer(arrow);
  // The upper bound is left out of the draw, so the + 1 is what makes 49 steps possible.
  tempNo = engine().random().Range(kMinSteps, kMaxSteps + 1);
  // A second reward while the strip runs restarts the run rather than doubling the steps.
  if (loop_) StopRoutine(loop_);
  loop_ = StartRoutine(SpinLoop());
}

Routine SlideSpinManager::SpinLoop() {
  // The wait follows each step, the last one included, so 30 steps take 1.5 s and 49 take 2.45 s
  // before the read delay starts.
  for (int i = 0; i < tempNo; ++i) {
    Log::Info("Iteration: " + std::to_string(i));
    startRandomSpining(i);
    co_await WaitForSeconds(kStepSeconds);
  }
  // The run is about to end; with the handle cleared, a later callback_ does not try to stop a
  // finished routine.
  loop_ = {};
  Invoke("runthiscode", kReadDelay);
}

void SlideSpinManager::startRandomSpining(int ran) {
  (void)ran;
  ScrollSnap* strip = Strip();
  if (!strip) {
    Log::Error("SlideSpinManager on '" + gameObject()->name() + "': no scroll-snap strip to move");
    return;
  }
  strip->Next();
}

void SlideSpinManager::runthiscode() {
  // Starting from zero keeps a strip with no lit panel from paying the previous prize again; the
  // dialog then shows 0.
  SlideSpincoins = 0;
  bool readable = true;
  for (const Ref<GameObject>& ref : scrollbuttons) {
    const GameObject* panel = ref.Get();
    const Image* image = panel ? panel->GetComponent<Image>() : nullptr;
    // Exactly opaque black marks a panel away from the pointer. Panels that are gone or have no
    // Image are passed over as well.
    if (!image || image->color == Color::Black()) continue;
    const std::string* text = ValueText(*panel);
    const std::string shown = text ? *text : std::string();
    Log::Info("coins appeared" + shown);
    const std::optional<int> coins = ReadCoins(shown);
    // The loop goes on after a lit panel, so with several lit the last one in scrollbuttons
    // decides what is paid.
    readable = coins.has_value();
    if (!readable) {
      Log::Warning("SlideSpinManager on '" + gameObject()->name() + "': prize panel '" + panel->name() + "' shows \"" +
                   shown + "\", not a whole number of coins; nothing is paid for it");
      continue;
    }
    SlideSpincoins = *coins;
  }
  PanelControls::StopPointer(arrow);
  if (!readable) {
    // The panel that won cannot be read: nothing is paid and the strip is free for the next try.
    SlideSpincoins = 0;
    closeDialog();
    return;
  }
  Invoke("showDialog", kDialogDelay);
}

void SlideSpinManager::showDialog() {
  // A prize outside the picture table gives index -1 here, so At has to cope with a negative
  // index; the dialog and the payout do not depend on a picture.
  if (GameObject* picture = PanelControls::At(items_images, PictureOf(SlideSpincoins))) picture->SetActive(true);
  if (GameObject* dialog = reward_dialog.Get()) dialog->SetActive(true);
  if (Text* t = coinstext.Get()) t->text = std::to_string(SlideSpincoins);
  PanelControls::Pay(*this, totalcashStr, SlideSpincoins);
}

// Serves both as the end of a paid draw and as the way back to idle when runthiscode cannot read
// the prize.
void SlideSpinManager::closeDialog() {
  if (GameObject* dialog = reward_dialog.Get()) dialog->SetActive(false);
  SetButtonsInteractable(true);
  if (GameObject* h = hand.Get()) h->SetActive(true);
  PanelControls::StopPointer(arrow);
  PanelControls::ShowAll(items_images, false);
}

ScrollSnap* SlideSpinManager::Strip() const {
  // A strip below this object wins over one found elsewhere in the scene; the result is looked up
  // anew on each step and may be null.
  if (ScrollSnap* own = gameObject()->GetComponentInChildren<ScrollSnap>()) return own;
  return engine().FindComponent<ScrollSnap>();
}

void SlideSpinManager::SetButtonsInteractable(bool interactable) {
  PanelControls::SetInteractable(start, interactable);
  PanelControls::SetInteractable(close, interactable);
}

}  // namespace stunt
