/*
 * Drives the multiplier panel with named timers: show_xmulti_panel starts sweep_up, and the two
 * sweeps hand over to each other at the ends of the slider. The slider itself holds the marker
 * position, and AfterStep derives the mark, the multiplier and the cash from it. A claim goes from
 * x_multi_video through showvideo to after_xmulti, which pays rewarded_cash as the last step left
 * it. A scheduled sweep doubles as the sign that a claim is still open.
 */
#include "rewards/xmulti_script.h"

#include <cmath>

#include "ads/connection_detector.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "rewards/panel_controls.h"

namespace stunt {

namespace {

// The same constants name the bound operations and the timers, so scheduling, cancelling and the
// Sweeping check cannot drift apart.
constexpr const char* kSweepUp = "sweep_up";
constexpr const char* kSweepDown = "sweep_down";
constexpr int kLowestReward = 100;
constexpr int kHighestReward = 150;
constexpr int kHighlightChild = 1;

void SetText(const Ref<Text>& text, int value) {
  if (Text* t = text.Get()) t->text = std::to_string(value);
}

}  // namespace

const ClassBindings* XmultiScript::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("XmultiScript")
                                            .Op("show_xmulti_panel", &XmultiScript::show_xmulti_panel)
                                            .Op("x_multi_video", &XmultiScript::x_multi_video)
                                            .Op("showvideo", &XmultiScript::showvideo)
                                            .Op("after_xmulti", &XmultiScript::after_xmulti)
                                            .Op("hide_xmult_popup", &XmultiScript::hide_xmult_popup)
                                            .Op("close_xmulti", &XmultiScript::close_xmulti)
                                            .Op(kSweepUp, &XmultiScript::sweep_up)
                                            .Op(kSweepDown, &XmultiScript::sweep_down)
                                            .Field("xmult_rewarded_popup", &XmultiScript::xmult_rewarded_popup)
                                            .Field("xmulty_panel", &XmultiScript::xmulty_panel)
                                            .Field("X_slider", &XmultiScript::X_slider)
                                            .Field("X_multy", &XmultiScript::X_multy)
                                            .Field("rewarded_cash", &XmultiScript::rewarded_cash)
                                            .Field("x_value", &XmultiScript::x_value)
                                            .Field("level_reward", &XmultiScript::level_reward)
                                            .Field("multy_text", &XmultiScript::multy_text)
                                            .Field("multy_text1", &XmultiScript::multy_text1)
                                            .Field("Total_Cash", &XmultiScript::Total_Cash)
                                            .Field("X_values", &XmultiScript::X_values);
  return &bindings;
}

// Each mark ends on a multiple of ten: 10 gives 0, 11 and 20 give 1, 21 gives 2 and 61 to 70 give
// 6. The first test also catches 0 and negative values, the second anything above the top.
int XmultiScript::MarkAt(int marker) {
  if (marker <= 10) return 0;
  if (marker >= kMarkerTop) return kMarks - 1;
  return (marker - 1) / 10;
}

void XmultiScript::show_xmulti_panel() {
  SetMarker(0);
  // The upper bound is left out of the draw, so the + 1 lets 150 come up.
  level_reward = engine().random().Range(kLowestReward, kHighestReward + 1);
  // Opened again while it sweeps, it keeps one marker.
  StopSweeps();
  InvokeRepeating(kSweepUp, kStepSeconds, kStepSeconds);
  if (GameObject* panel = xmulty_panel.Get()) panel->SetActive(true);
}

void XmultiScript::sweep_up() {
  const int marker = Marker();
  if (marker < kMarkerTop) {
    SetMarker(marker + 1);
  } else {
    SetMarker(kMarkerTop);
    // The downward sweep is scheduled before the upward one is cancelled, so Sweeping stays true
    // through the turn. This step leaves the marker at 70, and the first step down follows 0.01 s
    // later.
    InvokeRepeating(kSweepDown, kStepSeconds, kStepSeconds);
    CancelInvoke(kSweepUp);
  }
  AfterStep();
}

void XmultiScript::sweep_down() {
  const int marker = Marker();
  if (marker > 0) {
    SetMarker(marker - 1);
  } else {
    SetMarker(0);
    // The same handover at the bottom, with the marker held at 0 for this step.
    InvokeRepeating(kSweepUp, kStepSeconds, kStepSeconds);
    CancelInvoke(kSweepDown);
  }
  AfterStep();
}

// For marker 35 and a base of 120 the mark is 3, the multiplier 5 and the cash 600. Both sweeps
// call this after moving the marker, so the texts and the amount to pay agree with it.
void XmultiScript::AfterStep() {
  X_multy = MarkAt(Marker());
  x_value = X_multy + 2;
  rewarded_cash = level_reward * x_value;
  SetText(multy_text, rewarded_cash);
  SetText(multy_text1, rewarded_cash);
  for (int i = 0; i < static_cast<int>(X_values.size()); ++i) {
    GameObject* mark = X_values[static_cast<size_t>(i)].Get();
    // Marks that are gone or have fewer than two children are skipped, since they have no
    // highlight to switch.
    if (!mark || mark->ChildCount() <= kHighlightChild) continue;
    mark->Child(kHighlightChild)->SetActive(i == X_multy);
  }
}

void XmultiScript::x_multi_video() {
  if (!ConnectionDetector::InternetReachable()) return;
  // The marker stands still once claimed; a second press must not pay again.
  if (!Sweeping()) return;
  // Stopping the sweeps freezes rewarded_cash for the delayed payout and makes the Sweeping check
  // above turn down a second press.
  StopSweeps();
  Invoke("showvideo", kClaimDelay);
}

void XmultiScript::showvideo() {
  after_xmulti();
  CancelInvoke("showvideo");
}

void XmultiScript::after_xmulti() {
  // Pays the stored amount instead of computing it again, so the balance grows by what the texts
  // show.
  PanelControls::Pay(*this, Total_Cash, rewarded_cash);
  if (GameObject* popup = xmult_rewarded_popup.Get()) popup->SetActive(true);
  Invoke("hide_xmult_popup", kPopupSeconds);
}

// Closes the panel together with the popup, so the next claim needs show_xmulti_panel to start a
// new sweep.
void XmultiScript::hide_xmult_popup() {
  if (GameObject* panel = xmulty_panel.Get()) panel->SetActive(false);
  if (GameObject* popup = xmult_rewarded_popup.Get()) popup->SetActive(false);
  CancelInvoke("hide_xmult_popup");
}

void XmultiScript::close_xmulti() {
  StopSweeps();
  if (GameObject* panel = xmulty_panel.Get()) panel->SetActive(false);
}

void XmultiScript::StopSweeps() {
  CancelInvoke(kSweepUp);
  CancelInvoke(kSweepDown);
}

bool XmultiScript::Sweeping() const { return IsInvoking(kSweepUp) || IsInvoking(kSweepDown); }

int XmultiScript::Marker() const {
  const Slider* slider = X_slider.Get();
  // The slider stores a float, so the value is rounded; plain truncation could turn 34.9999 into
  // 34 and stall or shift a step. Without a slider the marker reads 0 and the multiplier stays at
  // 2.
  return slider ? static_cast<int>(std::lround(slider->value())) : 0;
}

void XmultiScript::SetMarker(int value) {
  if (Slider* slider = X_slider.Get()) slider->SetValue(static_cast<float>(value));
}

}  // namespace stunt
