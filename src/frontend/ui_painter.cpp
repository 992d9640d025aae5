/*
 * Draws the active UI objects once a frame and keeps a record of what it drew for hit tests and
 * logs. Paint walks the root objects, and PaintPlaced recurses into children with a frame in
 * canvas units, an inherited alpha and a depth, choosing a painter by the object's components.
 * ToWindow turns canvas frames into pixels with the scale and offsets stored by SetWindow, so a
 * new window size has to reach SetWindow before Paint. The painters append to widgets_ in drawing
 * order; At reads that list backwards to find what takes a press, and DrawLog prints it forwards,
 * so both describe the last Paint.
 */
#include "frontend/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "analytics/firebase_screen_view_logger_forpopups.h"
#include "frontend/paint_style.h"
#include "frontend/rect_filler.h"
#include "platform/device/device.h"
#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/packages/vehicle_inputs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace stunt {
namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Measured in canvas units, not pixels, with one unit of slack so that rounding in nested frames
// does not make a full-screen panel miss.
bool FullScreen(float width, float height) {
  return width >= UiRect::kReferenceWidth - 1.0f && height >= UiRect::kReferenceHeight - 1.0f;
}

// Full-screen panels that leave what is behind them in view: the menu's home
// screen over its backdrop, the driving HUD and the countdown over the track.
bool SeeThrough(const std::string& name) {
  return name == "MainPanel" || name == "Gameplay" || name == "CounterPanelStart" || name == "Canvas";
}

// A panel that reads as a dialog: it logs itself as a popup, is named as one,
// or carries the message of one.
bool IsPopup(const GameObject& object) {
  if (object.GetComponent<FirebaseScreenViewLogger_forpopups>()) return true;
  // "opup" without its first letter matches both "Popup" and "popup".
  if (Contains(object.name(), "opup") || Contains(object.name(), "Dialog")) return true;
  // Looks at direct children only and does not ask whether they are active, so a panel counts as a
  // popup even while its message is hidden.
  for (const Transform* child : object.transform().Children()) {
    const GameObject* o = child->gameObject();
    if (!o->GetComponent<Text>()) continue;
    const std::string& name = o->name();
    if (name == "Message" || name == "Question" || name == "Offer") return true;
  }
  return false;
}

// A full-screen page of its own (the wheel, the prize strip, the lottery): it
// closes itself, and covers the screen it was opened over so the widgets
// behind it do not read as its own.
bool IsPage(const GameObject& object) {
  // The popup test goes first: a dialog with a CloseButton stays a dialog, with a card, and does
  // not become an opaque page.
  if (IsPopup(object)) return false;
  const Transform* close = object.transform().Find("CloseButton");
  return close && close->gameObject()->GetComponent<Button>();
}

// The driving controls are plain pictures in the scene; on a desktop screen
// they carry a caption saying what each one does.
const char* ControlCaption(const std::string& name) {
  static constexpr std::pair<std::string_view, const char*> kCaptions[] = {{"GasButton", "GAS"},
                                                                           {"BrakeButton", "BRAKE"},
                                                                           {"LeanBackButton", "LEAN BACK"},
                                                                           {"LeanForwardButton", "LEAN FWD"},
                                                                           {"NitroButton", "NITRO"},
                                                                           {"SteeringWheel", "STEER"}};
  for (const auto& [control, caption] : kCaptions) {
    if (name == control) return caption;
  }
  return nullptr;
}

// Texts that are sums of coins carry a coin in front.
bool CoinAmount(const std::string& name) {
  return name == "Coins" || name == "current_earning" || name == "total_earning" || name == "multy_text" ||
         name == "multy_text1" || name == "PrizeLabel";
}

// The largest size up to `size` at which the text, wrapped between its words
// at `room`, keeps every word whole and stays within `height`; 0 for one word.
float WrappedSize(ImFont& font, const std::string& text, float size, float room, float height) {
  // Zero tells PaintText that wrapping is no option, since it then fails the comparison with the
  // one-line size.
  if (text.find(' ') == std::string::npos) return 0.0f;
  float widest = 0.0f;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    // Measures one word at a time, because the widest word sets the limit. If it is 300 wide at
    // size 50 and the room is 200, the size drops to 50 * 194 / 300, about 32. The height loop
    // then shrinks by 8% a turn, wrapping afresh, and ends at size 1 at the latest.
    widest = std::max(widest, font.CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str() + start, text.c_str() + end).x);
    start = end + 1;
  }
  // A hair under the room: the wrapping itself must not find the widest word too wide.
  if (widest > room * 0.97f) size *= room * 0.97f / widest;
  while (size > 1.0f && font.CalcTextSizeA(size, FLT_MAX, room, text.c_str()).y > height) size *= 0.92f;
  return size;
}

// A drive control reads as pressed while a finger holds it or while the key
// that drives the same input is down.
bool ControlLit(const GameObject& object) {
  // A picture without this controller never lights up, even when it carries a caption.
  const auto* control = object.GetComponent<VehicleUiController>();
  if (!control) return false;
  if (control->pressing()) return true;
  using Role = VehicleUiController::Role;
  const Device& device = Device::Installed();
  switch (control->role) {
    case Role::Gas:
      return device.GetKey(KeyCode::UpArrow);
    case Role::Brake:
      return device.GetKey(KeyCode::DownArrow);
    case Role::SteerLeft:
      return device.GetKey(KeyCode::LeftArrow);
    case Role::SteerRight:
      return device.GetKey(KeyCode::RightArrow);
    case Role::SteeringWheel:
      // Small inputs up to 0.05 either way count as centred, so a wheel that is almost at rest
      // does not glow.
      return std::abs(control->input()) > 0.05f || device.GetKey(KeyCode::LeftArrow) ||
             device.GetKey(KeyCode::RightArrow);
    case Role::None:
      // Nitro has no role of its own here, so it is told apart by its object's name.
      return object.name() == "NitroButton" && device.GetKey(KeyCode::Space);
  }
  return false;
}

float Alpha(const GameObject& object, float inherited) {
  const CanvasGroup* group = object.GetComponent<CanvasGroup>();
  // Group alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. A disabled group leaves the
  // inherited value alone.
  return group && group->enabled() ? inherited * group->alpha() : inherited;
}

}  // namespace

void UiPainter::SetWindow(int width, int height) {
  // The smaller of the two ratios lets the whole canvas fit without distortion, and the offsets
  // centre it. A window twice the reference width at the reference height gets scale 1 and an
  // empty band of half a reference width on both sides.
  scale_ = std::min(static_cast<float>(width) / UiRect::kReferenceWidth,
                    static_cast<float>(height) / UiRect::kReferenceHeight);
  offsetX_ = (static_cast<float>(width) - UiRect::kReferenceWidth * scale_) * 0.5f;
  offsetY_ = (static_cast<float>(height) - UiRect::kReferenceHeight * scale_) * 0.5f;
}

UiPainter::Box UiPainter::ToWindow(const Frame& f) const {
  return {offsetX_ + f.x0 * scale_, offsetY_ + f.y0 * scale_, offsetX_ + f.x1 * scale_, offsetY_ + f.y1 * scale_};
}

void UiPainter::Paint(Engine& engine, ImDrawList& draw) {
  // The painters draw through this pointer, which is valid only during the call; it is cleared at
  // the end.
  draw_ = &draw;
  now_ = engine.clock().FrameGameTime();
  blankDrawn_ = false;
  // Cleared here and not at the end, so the list stays readable between frames. Pointers that At
  // returned earlier must not be used after this.
  widgets_.clear();
  const Frame canvas{0, 0, UiRect::kReferenceWidth, UiRect::kReferenceHeight};
  for (const auto& owned : engine.Objects()) {
    GameObject& object = *owned;
    // Only roots start a walk; children are reached through their parents, which supply their
    // frame and alpha.
    if (object.Parent() || !object.activeInHierarchy() || object.IsPendingDestroy()) continue;
    if (!object.GetComponent<UiRect>()) continue;
    PaintObject(object, canvas, 1.0f, 0);
  }
  // Carries over to the next frame whether a "black" image was drawn, which is how PaintImage
  // tells a new blackout from one still going on.
  blankUp_ = blankDrawn_;
  draw_ = nullptr;
}

// Opacity of a blackout t seconds after it began: a quick rise and a slower fall. At 0.06 s it is
// 0.425, at 0.12 s the full 0.85, at 0.27 s 0.425 again, and from 0.42 s on it is 0. A negative t
// gives 0.
float UiPainter::CutAlpha(double t) {
  constexpr double kIn = 0.12;  // seconds to the darkest
  constexpr double kOut = 0.3;  // seconds back to the shot
  constexpr float kDarkest = 0.85f;
  if (t < kIn) return kDarkest * static_cast<float>(std::max(t, 0.0) / kIn);
  return kDarkest * static_cast<float>(std::max(0.0, 1.0 - (t - kIn) / kOut));
}

UiPainter::Frame UiPainter::FrameOf(const GameObject& object, const Frame& parent) {
  const UiRect* rect = object.GetComponent<UiRect>();
  // An object without a rect passes its parent's frame through, so children below it are still
  // placed.
  if (!rect) return parent;
  if (rect->anchor == UiAnchor::Stretch) {
    // A stretched rect takes the parent's size and is only shifted; its own width and height are
    // not read. The y sign flips because rect offsets point up while canvas y points down.
    return {parent.x0 + rect->x, parent.y0 - rect->y, parent.x1 + rect->x, parent.y1 - rect->y};
  }
  // Starts from the parent's centre, and the tests below move an axis to an edge only where the
  // anchor names one. Left changes x alone, so it stays centred vertically; TopLeft changes both.
  float ax = (parent.x0 + parent.x1) * 0.5f;
  float ay = (parent.y0 + parent.y1) * 0.5f;
  const UiAnchor a = rect->anchor;
  if (a == UiAnchor::TopLeft || a == UiAnchor::Left || a == UiAnchor::BottomLeft) ax = parent.x0;
  if (a == UiAnchor::TopRight || a == UiAnchor::Right || a == UiAnchor::BottomRight) ax = parent.x1;
  if (a == UiAnchor::TopLeft || a == UiAnchor::Top || a == UiAnchor::TopRight) ay = parent.y0;
  if (a == UiAnchor::BottomLeft || a == UiAnchor::Bottom || a == UiAnchor::BottomRight) ay = parent.y1;
  // The offset places the rect's centre, not its corner. In a parent of 0..1000 by 0..500, a
  // TopRight rect of 80 by 40 at x -100, y -50 has its centre at 900, 50 and covers 860..940 by
  // 30..70.
  const float cx = ax + rect->x;
  const float cy = ay - rect->y;
  return {cx - rect->width * 0.5f, cy - rect->height * 0.5f, cx + rect->width * 0.5f, cy + rect->height * 0.5f};
}

void UiPainter::PaintObject(GameObject& object, const Frame& parent, float alpha, int depth) {
  if (!object.activeInHierarchy()) return;
  PaintPlaced(object, FrameOf(object, parent), alpha, depth);
}

float UiPainter::TurnOf(const GameObject& object) {
  if (!object.GetComponent<UiRect>()) return 0.0f;
  const float z = object.transform().LocalEulerAngles().z;
  // A NaN or infinite angle would spread through the sine and cosine into the frames of all
  // children, so it counts as no turn.
  return std::isfinite(z) ? z : 0.0f;
}

// Takes the finished frame instead of working it out, because a turned parent has already moved
// it. PaintObject is the entry for objects whose frame still has to be derived.
void UiPainter::PaintPlaced(GameObject& object, const Frame& frame, float alpha, int depth) {
  if (!object.activeInHierarchy()) return;
  // The vehicle package shows only the drive controls its steering mode reads.
  if (const auto* control = object.GetComponent<VehicleUiController>()) {
    // Returning here drops the children too, and nothing is recorded, so a hidden control cannot
    // be pressed.
    if (!VehicleInputs::ModeReads(control->role)) return;
  }
  alpha = Alpha(object, alpha);
  // An all but invisible object ends the walk for its whole subtree. As nothing is added to
  // widgets_, a faded-out panel does not block presses either.
  if (alpha <= 0.01f) return;

  Button* button = object.GetComponent<Button>();
  Slider* slider = object.GetComponent<Slider>();
  const Image* image = object.GetComponent<Image>();
  const Text* text = object.GetComponent<Text>();
  // An enabled button or slider paints itself whole, its Image included: that component is not
  // drawn separately. When disabled, the object falls through and is drawn as a plain image or
  // text.
  if (button && button->enabled()) {
    PaintButton(object, *button, frame, alpha);
  } else if (slider && slider->enabled()) {
    PaintSlider(object, *slider, frame, alpha);
  } else {
    if (image && image->enabled()) PaintImage(object, frame, alpha);
    if (text && text->enabled() && !text->text.empty()) PaintText(object, text->text, frame, alpha, false);
    // Tests for the components, not for whether they are enabled, so an object with a disabled
    // image does not turn into a panel.
    if (!image && !text) PaintPanel(object, frame, alpha, depth);
  }
  // A turned object carries its children round its centre with it; they stay upright.
  const float turn = TurnOf(object);
  const float radians = turn * 3.14159265f / 180.0f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float px = (frame.x0 + frame.x1) * 0.5f;
  const float py = (frame.y0 + frame.y1) * 0.5f;
  // Children come after their parent and in list order, so later ones lie on top both on screen
  // and in widgets_.
  for (const Transform* child : object.transform().Children()) {
    GameObject& o = *child->gameObject();
    if (!o.activeInHierarchy()) continue;
    Frame f = FrameOf(o, frame);
    if (turn != 0.0f) {
      // Canvas y points down: a counter-clockwise turn on screen.
      const float dx = (f.x0 + f.x1) * 0.5f - px;
      const float dy = (f.y0 + f.y1) * 0.5f - py;
      // How far the child's centre moves; its size stays the same. With a turn of 90 degrees, a
      // child 100 to the right ends up 100 above the parent's centre, because s = 1 subtracts dx
      // from y.
      const float mx = px + dx * c + dy * s - (f.x0 + f.x1) * 0.5f;
      const float my = py - dx * s + dy * c - (f.y0 + f.y1) * 0.5f;
      f = {f.x0 + mx, f.y0 + my, f.x1 + mx, f.y1 + my};
    }
    PaintPlaced(o, f, alpha, depth + 1);
  }
}

// Appends a record in window pixels. Call order matters: At takes later entries to be on top, and
// callers fill in further fields through widgets_.back() right after this.
void UiPainter::Add(Kind kind, GameObject& object, const Frame& frame, bool blocks) {
  Widget w;
  w.kind = kind;
  w.object = Ref<GameObject>(&object);
  w.box = ToWindow(frame);
  w.blocks = blocks;
  w.pointer = TakesPointer(object);
  widgets_.push_back(std::move(w));
}

void UiPainter::PaintPanel(GameObject& object, const Frame& frame, float alpha, int depth) {
  // Root objects are containers for the canvas and get no backdrop of their own.
  if (depth == 0) return;
  const Box box = ToWindow(frame);
  const float width = frame.x1 - frame.x0;
  const float height = frame.y1 - frame.y0;
  const std::string& name = object.name();
  if (FullScreen(width, height)) {
    if (SeeThrough(name)) return;
    // Loading screens and pages get a gradient that is opaque at full alpha, so the screen
    // underneath does not show through.
    if (Contains(name, "Loading") || IsPage(object)) {
      filler_->Gradient(*draw_, {box.x0, box.y0}, {box.x1, box.y1}, PaintStyle::Rgba(20, 34, 70, alpha),
                        PaintStyle::Rgba(8, 12, 28, alpha));
    } else {
      const ImU32 dim = PaintStyle::Rgba(6, 10, 24, 0.62f * alpha);
      if (IsPopup(object)) {
        // The panel spans the screen, but only its contents deserve a card. Two records follow:
        // the whole frame blocks presses behind the dialog, while the card does not block and is
        // there for the log.
        const Frame card = ContentFrame(object, frame);
        DimAround(box, ToWindow(card), dim, alpha);
        PaintCard(ToWindow(card), alpha);
        Add(Kind::Panel, object, frame, true);
        Add(Kind::Card, object, card, false);
        return;
      }
      filler_->Fill(*draw_, {box.x0, box.y0}, {box.x1, box.y1}, dim);
    }
    // Recorded as blocking, so a press on an empty part of the panel does not reach widgets
    // underneath.
    Add(Kind::Panel, object, frame, true);
    return;
  }
  // Smaller objects that are not dialogs are mere groups: nothing is drawn or recorded for them,
  // and presses pass through.
  if (!IsPopup(object)) return;
  // What stands behind a dialog steps back, so the dialog reads first; a
  // passing notice ("CONTROLS SAVED") leaves the screen it reports on as it is.
  if (!name.ends_with("Notice")) {
    DimAround(ToWindow({0, 0, UiRect::kReferenceWidth, UiRect::kReferenceHeight}), box,
              PaintStyle::Rgba(4, 6, 16, 0.45f * alpha), alpha);
  }
  PaintCard(box, alpha);
  // Only the popup's own box is recorded as blocking, although the dimming covers the whole
  // canvas.
  Add(Kind::Popup, object, frame, true);
}

// The smallest frame round every child the panel can show, with a margin, kept
// on the canvas: children it shows later (a button that comes up after a
// delay) are framed from the start, so the card never grows under the player.
UiPainter::Frame UiPainter::ContentFrame(const GameObject& panel, const Frame& frame) {
  constexpr float kMargin = 70.0f;
  // Starts inside out, with left and right swapped and top and bottom too, so the first child's
  // edges replace it through min and max.
  Frame content{frame.x1, frame.y1, frame.x0, frame.y0};
  for (const Transform* child : panel.transform().Children()) {
    const GameObject& o = *child->gameObject();
    if (!o.GetComponent<UiRect>()) continue;
    const Frame f = FrameOf(o, frame);
    content = {std::min(content.x0, f.x0), std::min(content.y0, f.y0), std::max(content.x1, f.x1),
               std::max(content.y1, f.y1)};
  }
  // Still inside out means no child had a rect, and the full frame serves as the card.
  if (content.x0 >= content.x1) return frame;
  // The margin is 70 units at the sides and 42 above and below, cut off at the panel's edge:
  // children from 300 to 700 give a card from 230 to 770.
  return {std::max(frame.x0, content.x0 - kMargin), std::max(frame.y0, content.y0 - kMargin * 0.6f),
          std::min(frame.x1, content.x1 + kMargin), std::min(frame.y1, content.y1 + kMargin * 0.6f)};
}

void UiPainter::DimAround(const Box& area, const Box& card, unsigned colour, float alpha) {
  // The shortcut below works only if the card hides its whole area and lies inside the dimmed one.
  // A see-through or overhanging card gets the full fill.
  if (alpha < 1.0f || card.x0 < area.x0 || card.y0 < area.y0 || card.x1 > area.x1 || card.y1 > area.y1) {
    filler_->Fill(*draw_, {area.x0, area.y0}, {area.x1, area.y1}, colour);
    return;
  }
  // An opaque card hides what lies under it: only the band round it is dimmed.
  filler_->Fill(*draw_, {area.x0, area.y0}, {area.x1, card.y0}, colour);
  // Top and bottom bands run the full width, and the side bands only the card's height. They meet
  // without overlapping, since a doubled translucent fill would show as a darker stripe.
  filler_->Fill(*draw_, {area.x0, card.y1}, {area.x1, area.y1}, colour);
  filler_->Fill(*draw_, {area.x0, card.y0}, {card.x0, card.y1}, colour);
  filler_->Fill(*draw_, {card.x1, card.y0}, {area.x1, card.y1}, colour);
}

void UiPainter::PaintCard(const Box& box, float alpha) {
  const float r = 28.0f * scale_;
  const float shadow = 10.0f * scale_;
  const ImU32 dark = PaintStyle::Rgba(0, 0, 0, 0.35f * alpha);
  if (alpha >= 1.0f) {
    // Only the shadow's edges show past an opaque card: blending under the card would be lost work.
    filler_->Fill(*draw_, {box.x1, box.y0 + shadow}, {box.x1 + shadow, box.y1 + shadow}, dark);
    // Stops at the card's right edge, because the strip before it already covers the corner;
    // overlapping there would darken it twice.
    filler_->Fill(*draw_, {box.x0 + shadow, box.y1}, {box.x1, box.y1 + shadow}, dark);
  } else {
    filler_->Fill(*draw_, {box.x0 + shadow, box.y0 + shadow}, {box.x1 + shadow, box.y1 + shadow}, dark);
  }
  filler_->Gradient(*draw_, {box.x0, box.y0}, {box.x1, box.y1}, PaintStyle::Rgba(44, 62, 110, alpha),
                    PaintStyle::Rgba(24, 32, 64, alpha), 12);
  draw_->AddRect({box.x0, box.y0}, {box.x1, box.y1}, PaintStyle::Rgba(255, 200, 60, alpha), r * 0.3f, 0, 5.0f * scale_);
}

void UiPainter::PaintButton(GameObject& object, Button& button, const Frame& frame, float alpha) {
  const Box box = ToWindow(frame);
  const Text* label = object.GetComponent<Text>();
  // Mixing the label's string with an empty one makes the conditional yield a temporary; binding
  // it to a const reference keeps it alive to the end of the function.
  const std::string& text = label && label->enabled() ? label->text : std::string();
  const bool clickable = button.IsClickable();
  const bool hover = box.Contains(mouseX_, mouseY_);
  const PaintStyle::Look look = PaintStyle::ButtonLook(object.name(), text);
  // Recorded before the early return for covers. A lock is painted after the button it lies on, so
  // At finds the lock first and the press does not reach the level button.
  Add(Kind::Button, object, frame, true);
  widgets_.back().button = Ref<Button>(&button);
  const float r = std::min(24.0f * scale_, (box.y1 - box.y0) * 0.3f);
  if (look.cover) {
    // A lock laid over a level button: dark glass with a padlock.
    draw_->AddRectFilled({box.x0, box.y0}, {box.x1, box.y1}, PaintStyle::Rgba(10, 12, 20, 0.55f * alpha), r);
    return;
  }
  float shade = clickable ? 1.0f : 0.45f;
  // Lighter under the mouse, darker while the mouse is also down. A button that cannot be clicked
  // keeps its dull 0.45 and does not react.
  if (clickable && hover) shade = mouseDown_ ? 0.8f : 1.15f;
  const ImU32 top = PaintStyle::Shade(look.colour, shade * 1.12f, alpha);
  const ImU32 bottom = PaintStyle::Shade(look.colour, shade * 0.78f, alpha);
  const float depth = 6.0f * scale_;
  // Three layers make it look raised, and their order matters: a dark copy shifted down, the body
  // over it, then a lighter patch on the upper half.
  filler_->Rounded(*draw_, {box.x0, box.y0 + depth}, {box.x1, box.y1 + depth},
                   PaintStyle::Shade(look.colour, 0.4f, alpha), r);
  filler_->Rounded(*draw_, {box.x0, box.y0}, {box.x1, box.y1}, bottom, r);
  filler_->Rounded(*draw_, {box.x0 + depth, box.y0 + depth * 0.5f}, {box.x1 - depth, (box.y0 + box.y1) * 0.5f}, top, r);
  draw_->AddRect({box.x0, box.y0}, {box.x1, box.y1}, PaintStyle::Rgba(255, 255, 255, 0.55f * alpha), r, 0,
                 2.5f * scale_);
  // A label under a lock is left out, as it would show through the dark glass the lock draws
  // later.
  if (!text.empty() && !Covered(object)) PaintText(object, text, frame, clickable ? alpha : alpha * 0.7f, true);
}

bool UiPainter::Covered(const GameObject& button) {
  for (const Transform* child : button.transform().Children()) {
    const GameObject& o = *child->gameObject();
    if (!o.activeInHierarchy()) continue;
    const Button* cover = o.GetComponent<Button>();
    const Text* text = o.GetComponent<Text>();
    // Uses the same ButtonLook test as PaintButton, so the label is dropped exactly for children
    // that will be drawn as covers.
    if (cover && cover->enabled() && PaintStyle::ButtonLook(o.name(), text ? text->text : std::string()).cover) {
      return true;
    }
  }
  return false;
}

void UiPainter::PaintSlider(GameObject& object, Slider& slider, const Frame& frame, float alpha) {
  Add(Kind::Slider, object, frame, true);
  widgets_.back().slider = Ref<Slider>(&slider);
  const Box box = ToWindow(frame);
  const float midY = (box.y0 + box.y1) * 0.5f;
  // Half the track's thickness: 22% of the box height, but at least 6 units so a flat slider stays
  // visible.
  const float half = std::max(6.0f * scale_, (box.y1 - box.y0) * 0.22f);
  const float fill = box.x0 + (box.x1 - box.x0) * slider.NormalizedValue();
  draw_->AddRectFilled({box.x0, midY - half}, {box.x1, midY + half}, PaintStyle::Rgba(20, 24, 40, 0.9f * alpha), half);
  // The filled part is never shorter than its two rounded ends, even at the lowest value; the knob
  // below still sits at the true position.
  draw_->AddRectFilled({box.x0, midY - half}, {std::max(fill, box.x0 + half * 2.0f), midY + half},
                       PaintStyle::Rgba(70, 200, 110, alpha), half);
  draw_->AddCircleFilled({fill, midY}, half * 1.9f, PaintStyle::Rgba(250, 250, 250, alpha), 20);
  draw_->AddCircle({fill, midY}, half * 1.9f, PaintStyle::Rgba(40, 120, 70, alpha), 20, 2.5f * scale_);
}

void UiPainter::PaintImage(GameObject& object, const Frame& frame, float alpha) {
  const Image& image = *object.GetComponent<Image>();
  const Box box = ToWindow(frame);
  Add(Kind::Image, object, frame, false);
  // An index and not a pointer: PaintText may push a label, which can move the vector's storage
  // and changes what back() means.
  const size_t self = widgets_.size() - 1;  // its caption's label comes after it
  if (image.sprite == "black") {
    // The clock starts only when no black image was up in the last frame and none has been drawn
    // yet in this one. Several at once therefore share one blackout, and one that stays up does
    // not start over.
    if (!blankUp_ && !blankDrawn_) blankSince_ = now_;
    blankDrawn_ = true;
    const Color& c = image.color;
    const float a = c.a * alpha * CutAlpha(now_ - blankSince_);
    if (a > 0.004f)
      filler_->Fill(*draw_, {box.x0, box.y0}, {box.x1, box.y1}, PaintStyle::Rgba(c.r * 255, c.g * 255, c.b * 255, a));
    // Blocks even after CutAlpha has fallen to zero: while the image is up, presses do not get
    // past it, though the shot is visible again.
    widgets_.back().blocks = true;
    return;
  }
  if (image.sprite == "white") {
    // A plain flash over the screen (a checkpoint's): the tint's colour at its alpha.
    const Color& c = image.color;
    filler_->Fill(*draw_, {box.x0, box.y0}, {box.x1, box.y1},
                  PaintStyle::Rgba(c.r * 255, c.g * 255, c.b * 255, c.a * alpha));
    // Blocks only when it spans the canvas; a small white patch lets presses through.
    if (FullScreen(frame.x1 - frame.x0, frame.y1 - frame.y0)) widgets_[self].blocks = true;
    return;
  }
  if (image.sprite == "wheel") {
    // The wheel is drawn at its own turn, while the pictures below are drawn upright whatever
    // their angle.
    PaintStyle::PrizeWheel(*draw_, {box.x0, box.y0}, {box.x1, box.y1}, TurnOf(object), alpha);
  } else {
    // The kind Ring changes the name in the log; At treats it like an image.
    if (Contains(image.sprite, "glow") || Contains(image.sprite, "highlight")) widgets_.back().kind = Kind::Ring;
    PaintStyle::Picture(*draw_, image.sprite, image.color, image.fillAmount(), {box.x0, box.y0}, {box.x1, box.y1},
                        scale_, alpha);
  }
  if (const char* caption = ControlCaption(object.name())) {
    widgets_.back().caption = caption;
    if (ControlLit(object)) {
      // Held: the control sinks a little and glows.
      const float cx = (box.x0 + box.x1) * 0.5f;
      const float cy = (box.y0 + box.y1) * 0.5f;
      const float radius = std::min(box.x1 - box.x0, box.y1 - box.y0) * 0.5f;
      draw_->AddCircleFilled({cx, cy}, radius, PaintStyle::Rgba(255, 255, 255, 0.28f * alpha), 32);
      draw_->AddCircle({cx, cy}, radius, PaintStyle::Rgba(255, 230, 90, alpha), 32, 6.0f * scale_);
      // Has to happen before PaintText, which adds a label widget and so makes back() refer to
      // that instead of the control.
      widgets_.back().caption += " (pressed)";
    }
    PaintText(object, caption, frame, alpha, true);
  }
  if (FullScreen(frame.x1 - frame.x0, frame.y1 - frame.y0)) widgets_[self].blocks = true;
}

void UiPainter::PaintText(GameObject& object, const std::string& text, const Frame& frame, float alpha, bool onButton) {
  // Text on a button or control belongs to a widget already recorded; it gets a Label entry
  // further down once its size is known.
  if (!onButton) Add(Kind::Text, object, frame, false);
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const Box box = ToWindow(frame);
  const float width = box.x1 - box.x0;
  const float height = box.y1 - box.y0;
  const bool title = !onButton && object.name() == "Title";
  const bool coins = !onButton && CoinAmount(object.name());
  // Big numbers (a countdown) ask for their size; the rest follow their box.
  const Text* component = object.GetComponent<Text>();
  const float largest = std::max(96.0f, component ? static_cast<float>(component->fontSize) : 0.0f) * scale_;
  // The size follows the box height: with scale 1, a box 100 high gives 42 on a button, 62 for a
  // title and 55 elsewhere, kept between 14 and the largest size.
  float size = std::clamp(height * (onButton ? 0.42f : title ? 0.62f : 0.55f), 14.0f * scale_, largest);
  // Applies only when the component asks for more than 96. A font size of 200 in a box 150 high
  // gives 135, so the text still fits.
  if (largest > 96.0f * scale_) size = std::min(largest, height * 0.9f);
  const float minimum = 22.0f * scale_;
  float wrap = 0.0f;
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
  // Coin sums get less room, as the coin drawn in front needs some of the width.
  const float room = width * (coins ? 0.7f : 0.92f);
  if (extent.x > room) {
    // Too wide for one line: shrink it onto one line, or wrap it between
    // words when that reads larger (no word is ever cut).
    const float single = size * room / extent.x;
    const float wrapped = WrappedSize(*font, text, size, room, height * 0.95f);
    // Wrapping must read clearly larger to be worth a second line. With scale 1, text 400 wide at
    // size 40 in a room of 200 shrinks to 20 on one line, so wrapping needs more than 25, which
    // also meets the minimum of 22.
    if (wrapped > single * 1.25f && wrapped >= minimum) {
      size = wrapped;
      wrap = room;
    } else {
      size = std::max(8.0f * scale_, single);
    }
    // Measured again, because size and wrap have changed and the centring below depends on the
    // result.
    extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
  }
  float x = box.x0 + (width - extent.x) * 0.5f;
  const float y = box.y0 + (height - extent.y) * 0.5f;
  if (onButton) {
    // The label's own extent, so that what is drawn over it can be checked.
    Widget w;
    w.kind = Kind::Label;
    w.object = Ref<GameObject>(&object);
    // Already in window pixels, which is why Add, which converts from canvas units, is not used
    // here.
    w.box = {x, y, x + extent.x, y + extent.y};
    w.caption = text;
    widgets_.push_back(std::move(w));
  }
  ImU32 colour = PaintStyle::Rgba(255, 255, 255, alpha);
  if (title) colour = PaintStyle::Rgba(255, 214, 64, alpha);
  if (coins) {
    // At size 50 the radius is 22.5: the coin's centre goes 13.5 left of the text's old start and
    // the text moves 18 right, leaving a gap of 9 between them.
    const float radius = size * 0.45f;
    const float cx = x - radius * 0.6f;
    x += radius * 0.8f;
    draw_->AddCircleFilled({cx, y + extent.y * 0.5f}, radius, PaintStyle::Rgba(255, 196, 0, alpha), 24);
    draw_->AddCircle({cx, y + extent.y * 0.5f}, radius * 0.7f, PaintStyle::Rgba(200, 130, 0, alpha), 24, 2.0f * scale_);
    colour = PaintStyle::Rgba(255, 230, 120, alpha);
  }
  // At least one pixel, so that small text keeps its shadow. The shadow is drawn first and the
  // text goes over it.
  const float shadow = std::max(1.0f, size * 0.06f);
  draw_->AddText(font, size, {x + shadow, y + shadow}, PaintStyle::Rgba(0, 0, 0, 0.6f * alpha), text.c_str(), nullptr,
                 wrap);
  draw_->AddText(font, size, {x, y}, colour, text.c_str(), nullptr, wrap);
}

const UiPainter::Widget* UiPainter::At(float x, float y) const {
  // Last painted means topmost, so the walk runs backwards. Text, labels and other widgets that
  // neither take presses nor block are passed over, so a press on a caption reaches the button
  // under it.
  for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
    if (!it->box.Contains(x, y)) continue;
    // Tested before blocks, since buttons and sliders are recorded as blocking themselves and
    // would otherwise never be returned.
    if (it->kind == Kind::Button || it->kind == Kind::Slider || it->pointer) return &*it;
    if (it->blocks) return nullptr;
  }
  return nullptr;
}

bool UiPainter::TakesPointer(const GameObject& object) {
  for (Component* component : object.GetComponents<Component>()) {
    const ClassBindings* bindings = component->GetBindings();
    // Looks for the operation by name in the component's bindings, so components with a handler of
    // that name become pressable without being a Button. Those without bindings are skipped.
    if (bindings && bindings->FindOperation("OnPointerDown")) return true;
  }
  return false;
}

const char* UiPainter::KindName(Kind kind) {
  switch (kind) {
    case Kind::Panel:
      return "panel";
    case Kind::Popup:
      return "popup";
    case Kind::Text:
      return "text";
    case Kind::Button:
      return "button";
    case Kind::Slider:
      return "slider";
    case Kind::Image:
      return "image";
    case Kind::Label:
      return "label";
    case Kind::Ring:
      return "ring";
    case Kind::Card:
      return "card";
  }
  return "widget";
}

std::string UiPainter::DrawLog() const {
  std::string log;
  for (const Widget& w : widgets_) {
    const GameObject* object = w.object.Get();
    // The list can outlive its objects between frames; entries whose object is gone are left out.
    if (!object) continue;
    std::string path = object->name();
    for (const GameObject* o = object->Parent(); o; o = o->Parent()) path = o->name() + "/" + path;
    // A button's label and a dialog's card are drawn parts of their widget, logged under it.
    if (w.kind == Kind::Label) path += "/(label)";
    if (w.kind == Kind::Card) path += "/(card)";
    std::string label;
    // Later sources override earlier ones: a caption replaces the component's text, and a slider's
    // value replaces both. The clickable note is added to whatever was chosen.
    if (const Text* text = object->GetComponent<Text>()) label = text->text;
    if (!w.caption.empty()) label = w.caption;
    if (const Slider* slider = w.slider.Get()) label = std::to_string(slider->value());
    if (const Button* button = w.button.Get(); button && !button->IsClickable()) label += " (not clickable)";
    char rect[96];
    std::snprintf(rect, sizeof rect, " @ %.0f,%.0f %.0fx%.0f", w.box.x0, w.box.y0, w.box.x1 - w.box.x0,
                  w.box.y1 - w.box.y0);
    // A line reads kind, path from the root, quoted label, then the top left corner and size in
    // whole pixels, such as: button Menu/Play "GO" @ 10,20 100x40.
    log += std::string(KindName(w.kind)) + " " + path + " \"" + label + "\"" + rect + "\n";
  }
  return log;
}

}  // namespace stunt
