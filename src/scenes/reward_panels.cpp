/*
 * Builds the insides of the coin-reward panels: the prize wheel with its strip page, the lottery
 * bar, the countdowns and the coin multiplier. The fill functions put a behaviour component on the
 * panel they are given, create the widgets, store them in the component's fields and bind the
 * buttons to its methods. Coin amounts on the wheel and the lottery boxes come from the behaviour
 * classes' own Prize functions, so labels and winnings share one source. The multiplier panel
 * differs in that its widgets are built only when first needed.
 */
#include "scenes/reward_panels.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "analytics/firebase_spin_lottery_general_events.h"
#include "platform/engine/action.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/packages/scroll_snap.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"
#include "rewards/countdown_time.h"
#include "rewards/lottery.h"
#include "rewards/slide_spin_manager.h"
#include "rewards/timer1.h"
#include "rewards/wheel_manager.h"
#include "rewards/xmulti.h"
#include "rewards/xmulti_script.h"
#include "scenes/game_config.h"
#include "scenes/panel_loggers.h"
#include "scenes/ui_builder.h"

namespace stunt {
namespace {

using Rect = UiBuilder::Rect;

constexpr Rect kFullScreen{0, 0, 1920, 1080, UiAnchor::Stretch};
// Distance of the segment labels from the middle of the spinner. The spinner picture is 660 wide,
// so its edge is at 330 and the labels stay inside it.
constexpr float kWheelRadius = 250.0f;
// The lottery bar, the boxes above it and the arrow's starting place are all worked out from this
// width, so they stay lined up when it changes.
constexpr float kBarWidth = 1650.0f;
constexpr double kDefaultGiftBoxSeconds = 10.0;
// Ten places but seven different amounts, since 200, 500 and 100 each come twice. kStripPictures
// has one picture for each different amount, so a new amount here also needs a picture there.
const std::vector<std::string> kDefaultStripPrizes = {"200", "500", "100", "1000", "300",
                                                      "700", "150", "500", "200",  "100"};
// The pictures of the strip's reward dialog, in the order of the strip's known prizes.
const char* const kStripPictures[] = {"prize_200", "prize_500", "prize_100", "prize_1000",
                                      "prize_300", "prize_700", "prize_150"};

bool Missing(const GameObject* panel, const char* what) {
  if (panel) return false;
  Log::Error(std::string("Reward panels: no ") + what + " to build into");
  return true;
}

GameObject* Pointer(UiBuilder& ui, GameObject* parent, Rect rect) {
  GameObject* pointer = ui.Picture(parent, "Arrow", "pointer", rect)->gameObject();
  auto* animation = pointer->AddComponent<Animation>();
  animation->clipName = "pointer_swing";
  animation->length = 0.4;
  animation->loop = true;
  return pointer;
}

// Returns its argument so that an object can be hidden and stored in one expression.
GameObject* Hidden(GameObject* object) {
  object->SetActive(false);
  return object;
}

Button* ChildButton(GameObject* panel, const std::string& name) {
  Transform* child = panel->transform().Find(name);
  return child ? child->gameObject()->GetComponent<Button>() : nullptr;
}

// A button that runs a scene action of its own (showing or hiding a page).
Button* ActionButton(UiBuilder& ui, GameObject* parent, const std::string& name, const std::string& label, Rect rect,
                     Action action) {
  // The label's own object becomes the button, so `name` is also the name ChildButton finds it by.
  Text* text = ui.Label(parent, name, label, rect);
  auto* button = text->gameObject()->AddComponent<Button>();
  button->onClick.AddListener(std::move(action));
  return button;
}

Action SetShown(GameObject* object, bool shown) {
  return [target = Ref<GameObject>(object), shown] {
    if (GameObject* o = target.Get()) o->SetActive(shown);
  };
}

// The panel's own close button, or a new one that hides the panel.
Button* CloseButtonOf(UiBuilder& ui, GameObject* panel) {
  // An existing button is returned untouched: it keeps its own listeners and gets neither the
  // click log nor the hiding action below.
  if (Button* existing = ChildButton(panel, "CloseButton")) return existing;
  return ActionButton(ui, panel, "CloseButton", "X", {860, 480, 100, 100},
                      Combine(PanelLoggers::Click(panel, "Close"), SetShown(panel, false)));
}

// The panel's visits and the clicks of every button on it, as PanelLoggers hooks them.
void AddLogger(GameObject* panel, const std::string& screenName) {
  panel->AddComponent<Firebase_spin_lottery_general_events>()->_ScreenName = screenName;
}

std::vector<std::string> ConfiguredStripPrizes() {
  const nlohmann::json& prizes = GameConfig::Node("/reward_panels/strip_prizes");
  // A node that is not an array, or an empty one, gives the default strip. Whole numbers and texts
  // are both accepted, so 250 and "250" make the same label. Anything else, such as 2.5, is logged
  // and left out, and the strip is then shorter than the array.
  if (!prizes.is_array() || prizes.empty()) return kDefaultStripPrizes;
  std::vector<std::string> texts;
  for (const nlohmann::json& prize : prizes) {
    if (prize.is_number_integer()) {
      texts.push_back(std::to_string(prize.get<int>()));
    } else if (prize.is_string()) {
      texts.push_back(prize.get<std::string>());
    } else {
      Log::Error("Reward panels: a strip prize in the configuration is neither a number nor a text: " + prize.dump());
    }
  }
  return texts;
}

// The wheel graphic with its eight segments; segment s sits under the pointer
// (at the top) while the wheel's angle lies in segment s's stretch.
void BuildWheel(UiBuilder& ui, GameObject* panel, WheelManager& wheel) {
  // The segment labels and their highlights are made under this object, so turning the spinner
  // carries them all round with it.
  GameObject* spinner = ui.Picture(panel, "Spinner", "wheel", {0, 80, 660, 660})->gameObject();
  wheel._Spinner = spinner;
  for (int i = 0; i < WheelManager::kSegments; ++i) {
    int coins = 0;
    int item = 0;
    // Prize counts segments from 1 while the loop counts from 0.
    WheelManager::Prize(i + 1, coins, item);
    // Angles run anticlockwise from the right, so 90 is the top, and subtracting sets the segments
    // out clockwise. The added 0.5 aims at the middle of a segment. With eight segments of 45
    // degrees, i = 0 gives 90 - 22.5 = 67.5 degrees, which puts the label at about x 96, y 231.
    const double angle = (90.0 - (i + 0.5) * 360.0 / WheelManager::kSegments) * std::numbers::pi / 180.0;
    const float x = kWheelRadius * static_cast<float>(std::cos(angle));
    const float y = kWheelRadius * static_cast<float>(std::sin(angle));
    const Rect at{x, y, 150, 110};
    GameObject* segment = ui.Label(spinner, "Item" + std::to_string(i + 1), std::to_string(coins), at)->gameObject();
    auto* pulse = segment->AddComponent<Animation>();
    pulse->clipName = "segment_won";
    pulse->length = 0.5;
    pulse->loop = true;
    // Filled in step with all_items1 below, so the same index in both lists means the same
    // segment.
    wheel.all_items.emplace_back(segment);
    GameObject* highlight = ui.Picture(segment, "Highlight", "segment_glow", {0, 0, 170, 130})->gameObject();
    wheel.all_items1.emplace_back(Hidden(highlight));
  }
}

}  // namespace

void FillSpinPanel(Engine& engine, GameObject* spinPanel) {
  if (Missing(spinPanel, "spin panel")) return;
  UiBuilder ui(engine);
  AddLogger(spinPanel, "Spin");
  auto* wheel = spinPanel->AddComponent<WheelManager>();
  // The strip and the multiplier are given the same key, so all three work on one coin total.
  wheel->totalcashStr = PrefKeys::TotalEarning;
  // The buttons reach the component through this Ref and a method name given as text. The compiler
  // does not check that text, so renaming a method means changing the string here too.
  const Ref<Component> target(wheel);

  BuildWheel(ui, spinPanel, *wheel);
  wheel->arrow = Pointer(ui, spinPanel, {0, 450, 70, 80});
  Button* spin = ui.ButtonTo(spinPanel, "SpinButton", "SPIN", {-250, -390, 320, 110},
                             PanelLoggers::Click(spinPanel, "spin_video"), target, "Spin");
  wheel->spin = spin;
  wheel->hands = ui.Picture(spinPanel, "Hand", "tap_hand", {-20, -390, 100, 100})->gameObject();
  wheel->coins_txt = ui.Label(spinPanel, "CoinsText", "0 COINS", {-300, 0, 400, 100});
  Hidden(wheel->coins_txt->gameObject());
  wheel->close = CloseButtonOf(ui, spinPanel)->gameObject();

  GameObject* stripPage = ui.Panel(spinPanel, "SlideSpinPanel", kFullScreen, false);
  // The page gets its own "SlideSpin" logger, which is nearer to its buttons than the wheel
  // panel's. Presses on the page are therefore logged there, while the button that opens it is
  // logged under "Spin".
  FillSlideSpinPanel(engine, stripPage);
  ActionButton(ui, spinPanel, "StripButton", "PRIZE STRIP", {300, -390, 380, 110},
               Combine(PanelLoggers::Click(spinPanel, "PrizeStrip"), SetShown(stripPage, true)));
  // Drawn last: the strip page covers the wheel, the win popup covers both.
  stripPage->transform().SetSiblingIndex(spinPanel->ChildCount() - 1);

  GameObject* popup = ui.Panel(spinPanel, "WinPopup", {0, 0, 900, 500}, false);
  wheel->win = popup;
  wheel->winT = ui.Label(popup, "WinText", "0 COINS", {0, 80, 800, 150});
  // The popup is given no logger here, so the search climbs past it and this press is logged by
  // the spin panel.
  ui.ButtonTo(popup, "OkButton", "OK", {0, -150, 300, 110}, PanelLoggers::Click(popup, "WinOk"), target, "OkWin");
}

void FillSlideSpinPanel(Engine& engine, GameObject* stripPanel) {
  if (Missing(stripPanel, "prize strip panel")) return;
  UiBuilder ui(engine);
  AddLogger(stripPanel, "SlideSpin");
  auto* strip = stripPanel->AddComponent<SlideSpinManager>();
  strip->totalcashStr = PrefKeys::TotalEarning;
  const Ref<Component> target(strip);

  GameObject* panels = ui.Panel(stripPanel, "Strip", {0, 100, 1600, 260});
  auto* snap = panels->AddComponent<ScrollSnap>();
  snap->spacing = 220.0f;
  const std::vector<std::string> prizes = ConfiguredStripPrizes();
  for (size_t i = 0; i < prizes.size(); ++i) {
    // Every prize is created at the same spot, 0, 0. Nothing in this loop spreads them out; that
    // is left to the ScrollSnap on the parent and its spacing.
    GameObject* prize = ui.Picture(panels, "Prize" + std::to_string(i), "strip_panel", {0, 0, 200, 240})->gameObject();
    ui.Picture(prize, "Icon", "coins", {0, 40, 120, 120});
    ui.Label(prize, "Value", prizes[i], {0, -80, 180, 60});
    // Kept in the order of the configured prizes, so index i is the object "Prize" + i.
    strip->scrollbuttons.emplace_back(prize);
  }
  strip->arrow = Pointer(ui, stripPanel, {0, 280, 80, 100});
  Button* start = ui.ButtonTo(stripPanel, "StartButton", "SPIN", {0, -300, 320, 120},
                              PanelLoggers::Click(stripPanel, "slide_spin_video"), target, "startSpin");
  strip->start = start;
  strip->hand = ui.Picture(stripPanel, "Hand", "tap_hand", {240, -300, 120, 120})->gameObject();
  strip->close = CloseButtonOf(ui, stripPanel);

  GameObject* dialog = ui.Panel(stripPanel, "RewardDialog", {0, 0, 900, 600}, false);
  strip->reward_dialog = dialog;
  for (const char* picture : kStripPictures) {
    // The index in this list stands for a known amount, not for a place on the strip. In the
    // default strip, place 8 holds 200 again, and its picture is at index 0.
    strip->items_images.emplace_back(Hidden(ui.Picture(dialog, picture, picture, {0, 120, 260, 260})->gameObject()));
  }
  strip->coinstext = ui.Label(dialog, "CoinsText", "0", {0, -60, 600, 100});
  ui.ButtonTo(dialog, "OkButton", "OK", {0, -200, 300, 110}, PanelLoggers::Click(dialog, "RewardOk"), target,
              "closeDialog");
}

void FillLotteryPanel(Engine& engine, GameObject* lotteryPanel) {
  if (Missing(lotteryPanel, "lottery panel")) return;
  UiBuilder ui(engine);
  AddLogger(lotteryPanel, "Lottery");
  auto* draw = lotteryPanel->AddComponent<lottery>();
  const Ref<Component> target(draw);

  Slider* bar = ui.Bar(lotteryPanel, "LotterySlider", 0, lottery::kHighestDraw, 0, {0, -20, kBarWidth, 60});
  draw->Lottery_slider = bar;
  // Each box sits over the stretch of the bar whose numbers it wins.
  int firstDrawn[lottery::kBoxes] = {};
  int lastDrawn[lottery::kBoxes] = {};
  int boxCoins[lottery::kBoxes] = {};
  // Counting down makes the first number met for a box its highest, which lastDrawn keeps, while
  // firstDrawn is overwritten until it holds the lowest. A box won by 11 to 20 ends with 20 and
  // 11. Only these two ends are kept, so the layout takes a box's numbers to be one unbroken run.
  for (int drawn = lottery::kHighestDraw; drawn >= lottery::kLowestDraw; --drawn) {
    int box = 0;
    int coins = 0;
    float step = 0.0f;
    if (!lottery::Prize(drawn, box, coins, step)) continue;
    // Prize counts boxes from 1, the arrays from 0.
    boxCoins[box - 1] = coins;
    firstDrawn[box - 1] = drawn;
    if (lastDrawn[box - 1] == 0) lastDrawn[box - 1] = drawn;
  }
  const float perNumber = kBarWidth / static_cast<float>(lottery::kHighestDraw);
  for (int b = 0; b < lottery::kBoxes; ++b) {
    // The middle of the box's numbers is turned into a distance from the bar's left end, then
    // shifted by half the bar because x is measured from the panel's middle. If the highest draw
    // were 100, a number would take 16.5 units, and a box for 11 to 20 would be centred at 15.5 *
    // 16.5 - 825 = -569.25.
    const float centre = static_cast<float>(firstDrawn[b] + lastDrawn[b]) / 2.0f * perNumber - kBarWidth / 2.0f;
    // The 1 counts both end numbers, and the 6 leaves a gap between neighbouring boxes. In the
    // same example the width is 10 * 16.5 - 6 = 159.
    const float width = static_cast<float>(lastDrawn[b] - firstDrawn[b] + 1) * perNumber - 6.0f;
    GameObject* item = ui.Panel(lotteryPanel, "Box" + std::to_string(b + 1), {centre, 120, width, 160});
    ui.Picture(item, "Back", "lottery_box", {0, 0, width, 160});
    ui.Label(item, "Coins", std::to_string(boxCoins[b]), {0, 0, width, 60});
    // No field keeps this picture, unlike the won mark below; it can be reached only as the box's
    // child "Highlight", so the name matters.
    Hidden(ui.Picture(item, "Highlight", "box_glow", {0, 0, width, 160})->gameObject());
    draw->lottery_Items.emplace_back(item);
    draw->lottery_Items1.emplace_back(Hidden(ui.Picture(item, "Won", "won_mark", {0, 100, 60, 60})->gameObject()));
  }
  // The arrow starts at the left end of the bar, x = -825, where the slider's value is 0.
  draw->arrow = Pointer(ui, lotteryPanel, {-kBarWidth / 2.0f, 40, 60, 80});
  // The two "lottery_video" strings do different jobs: the first is the name the press is logged
  // under, the second is the method that is called.
  Button* claim = ui.ButtonTo(lotteryPanel, "ClaimButton", "PLAY", {0, -300, 320, 120},
                              PanelLoggers::Click(lotteryPanel, "lottery_video"), target, "lottery_video");
  draw->claimbtn = claim->gameObject();
  draw->hand = ui.Picture(lotteryPanel, "Hand", "tap_hand", {240, -300, 120, 120})->gameObject();
  CloseButtonOf(ui, lotteryPanel);

  GameObject* popup = ui.Panel(lotteryPanel, "LotteryRewardedPopup", {0, 0, 900, 500}, false);
  draw->Lottery_rewarded_popup = popup;
  draw->lottery_text = ui.Label(popup, "LotteryText", "0 COINS", {0, 80, 800, 150});
  ui.ButtonTo(popup, "OkButton", "OK", {0, -150, 300, 110}, PanelLoggers::Click(popup, "RewardOk"), target,
              "hide_lottery_popup");
}

// Call this after the panel's own buttons are built: the video button is looked up by name right
// here, and if it is not found the countdown is simply left unconnected. `winPanel` picks the
// position, the flag that is set and the button to look for.
void AddPanelCountdown(Engine& engine, GameObject* panel, bool winPanel) {
  if (Missing(panel, winPanel ? "reward panel" : "revive panel")) return;
  UiBuilder ui(engine);
  // On the revive panel the count stands between the question and its video button.
  const Rect at = winPanel ? Rect{0, 320, 200, 160} : Rect{0, 130, 200, 160};
  Text* label = ui.Label(panel, "Countdown", "4", at);
  label->fontSize = 120;
  auto* countdown = label->gameObject()->AddComponent<CountdownTime>();
  // Exactly one of the two flags is true, so the countdown knows which kind of panel it stands on.
  countdown->isWinPanel = winPanel;
  countdown->isFailPanel = !winPanel;
  // The panel's own video button takes over from the countdown, so one offer asks for one video.
  if (Button* video = ChildButton(panel, winPanel ? "DoubleButton" : "ReviveButton")) {
    video->onClick.AddListener(BoundCall(Ref<Component>(countdown), "disableTimer"));
  }
}

void AddGiftBoxCountdown(Engine& engine, GameObject* giftBox) {
  if (Missing(giftBox, "gift box")) return;
  UiBuilder ui(engine);
  auto* countdown = giftBox->AddComponent<Timer1>();
  countdown->_Time = static_cast<float>(GameConfig::Number("/reward_panels/gift_box_seconds", kDefaultGiftBoxSeconds));
  // The three labels sit side by side without overlapping: minutes from -72 to -12, the colon from
  // -10 to 10 and seconds from 12 to 72.
  countdown->minutes = ui.Label(giftBox, "Minutes", "00", {-42, -100, 60, 50});
  ui.Label(giftBox, "Colon", ":", {0, -100, 20, 50});
  countdown->seconds = ui.Label(giftBox, "Seconds", "00", {42, -100, 60, 50});
}

GameObject* AddMultiplierPanel(Engine& engine, GameObject* canvas) {
  if (Missing(canvas, "canvas for the multiplier panel")) return nullptr;
  UiBuilder ui(engine);
  GameObject* panel = ui.Panel(canvas, "XmultiPanel", kFullScreen, false);
  PanelLoggers::Popup(panel, "CoinMultiplier");
  panel->AddComponent<Xmulti>();
  auto* multiplier = panel->AddComponent<XmultiScript>();
  multiplier->xmulty_panel = panel;
  multiplier->Total_Cash = PrefKeys::TotalEarning;
  // The marker, the marks, the texts and the buttons come the first time the
  // panel shows or the script reads one of its fields into them.
  multiplier->X_slider.BuiltBy(panel);
  multiplier->X_values.BuiltBy(panel);
  multiplier->multy_text.BuiltBy(panel);
  multiplier->multy_text1.BuiltBy(panel);
  multiplier->xmult_rewarded_popup.BuiltBy(panel);
  // The build runs after this function has returned, so it captures nothing and takes the engine
  // and the script from the panel itself. Capturing `ui` or `engine` by reference would tie it to
  // this call's locals.
  panel->SetContentBuild([](GameObject& self) {
    auto* script = self.GetComponent<XmultiScript>();
    if (!script) return;
    UiBuilder builder(self.engine());
    GameObject* root = &self;
    const Ref<Component> target(script);
    Slider* marker = builder.Bar(root, "X_slider", 0, XmultiScript::kMarkerTop, 0, {0, 200, 1200, 80});
    marker->SetWholeNumbers(true);
    script->X_slider = marker;
    GameObject* marks = builder.Panel(root, "X_values", {0, 300, 1200, 100});
    for (int i = 0; i < XmultiScript::kMarks; ++i) {
      const std::string name = "x" + std::to_string(i + 2);
      // Marks are 160 wide and 170 apart, starting at -510. Seven of them end at 510 and fill the
      // row evenly, so another kMarks needs a new start and perhaps a wider row.
      GameObject* mark = builder.Panel(marks, name, {-510.0f + 170.0f * static_cast<float>(i), 0, 160, 100});
      builder.Label(mark, "Value", name, {0, 0, 160, 100});
      Hidden(builder.Picture(mark, "Highlight", "glow", {0, 0, 160, 100})->gameObject());
      // Index i holds the mark for the factor i + 2, so the first entry is "x2".
      script->X_values.emplace_back(mark);
    }
    script->multy_text = builder.Label(root, "multy_text", "0", {0, 40, 400, 100});
    // The panel already carries the popup logger, so the search for a logged panel stops at it and
    // the video logger is placed on this same panel.
    builder.ButtonTo(root, "ClaimButton", "CLAIM", {0, -150, 420, 140},
                     PanelLoggers::VideoClick(root, "Claim", "coin_multiplier_video", PanelLoggers::Video::Coins),
                     target, "x_multi_video");
    script->multy_text1 = builder.Label(root, "multy_text1", "0", {0, -230, 300, 80});
    builder.ButtonTo(root, "CloseButton", "NO THANKS", {0, -350, 300, 90}, PanelLoggers::Click(root, "NoThanks"),
                     target, "close_xmulti");
    GameObject* popup = builder.Panel(root, "xmult_rewarded_popup", {0, 0, 900, 400}, false);
    builder.Label(popup, "Message", "COINS MULTIPLIED!", {0, 0, 800, 200});
    script->xmult_rewarded_popup = popup;
  });
  return panel;
}

// Each step checks its own panel for null, so one absent panel costs an error line and the others
// are still built. The result is the multiplier panel, or null when there is no canvas.
GameObject* AddCountdownsAndMultiplier(Engine& engine, GameObject* canvas, GameObject* rewardPanel,
                                       GameObject* revivePanel, GameObject* giftBox) {
  AddPanelCountdown(engine, rewardPanel, true);
  AddPanelCountdown(engine, revivePanel, false);
  AddGiftBoxCountdown(engine, giftBox);
  return AddMultiplierPanel(engine, canvas);
}

}  // namespace stunt
