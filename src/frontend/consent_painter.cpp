/*
 * Draws the consent form while the simulated consent SDK holds one up, and passes the player's
 * answer back to it. Paint asks the SDK each frame, lays out the card and stores both button
 * boxes; Click tests against those boxes, so it depends on the last Paint.
 */
#include "frontend/consent_painter.h"

#include <cfloat>
#include <cstdio>

#include "frontend/paint_style.h"
#include "frontend/rect_filler.h"
#include "platform/sdk/sim_consent_sdk.h"

namespace stunt {
namespace {

std::string BoxText(const UiPainter::Box& b) {
  char text[64];
  std::snprintf(text, sizeof text, " @ %.0f,%.0f %.0fx%.0f", b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  return text;
}

constexpr const char* kQuestion =
    "We and our partners use data from your device to show ads that suit you and to measure them. "
    "You can change your choice at any time in the settings.";

}  // namespace

// Wrapped text is centred by its wrap width, not its measured width, so its lines share a left
// edge inside a centred block. A wrap of 0 keeps the text on one line, centred by its own width.
void ConsentPainter::Label(ImDrawList& draw, const std::string& text, ImVec2 centre, float size, ImU32 colour,
                           float wrap) {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
  draw.AddText(font, size, {centre.x - (wrap > 0.0f ? wrap : extent.x) * 0.5f, centre.y - extent.y * 0.5f}, colour,
               text.c_str(), nullptr, wrap);
}

// Also logs the button, so its log line and its drawing come from the same box.
void ConsentPainter::PaintButton(ImDrawList& draw, const UiPainter::Box& box, const char* text, ImU32 colour,
                                 float scale) {
  draw.AddRectFilled({box.x0, box.y0}, {box.x1, box.y1}, colour, 14.0f * scale);
  Label(draw, text, {(box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f}, 44.0f * scale,
        PaintStyle::Rgba(255, 255, 255, 1));
  log_ += std::string("button Consent/") + text + BoxText(box) + "\n";
}

bool ConsentPainter::Paint(ImDrawList& draw, int width, int height, float scale) {
  log_.clear();
  up_ = SimConsentSdk::Default().FormUp();
  if (!up_) return false;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  filler_->Fill(draw, {0, 0}, {w, h}, PaintStyle::Rgba(0, 0, 0, 0.6f));
  const ImVec2 c{w * 0.5f, h * 0.5f};
  const float halfW = 620.0f * scale;
  const float halfH = 360.0f * scale;
  const UiPainter::Box card{c.x - halfW, c.y - halfH, c.x + halfW, c.y + halfH};
  draw.AddRectFilled({card.x0, card.y0}, {card.x1, card.y1}, PaintStyle::Rgba(248, 248, 250, 1), 24.0f * scale);
  log_ += "form Consent" + BoxText(card) + "\n";
  Label(draw, "Your privacy", {c.x, card.y0 + 90.0f * scale}, 72.0f * scale, PaintStyle::Rgba(30, 34, 50, 1));
  Label(draw, kQuestion, {c.x, c.y - 40.0f * scale}, 38.0f * scale, PaintStyle::Rgba(60, 64, 80, 1),
        halfW * 2.0f - 120.0f * scale);
  const float buttonY0 = card.y1 - 190.0f * scale;
  const float buttonY1 = card.y1 - 70.0f * scale;
  // Around the window's middle with a gap between: at scale 1 and 1920 wide, this one spans 990 to
  // 1440 and the other 480 to 930.
  consent_ = {c.x + 30.0f * scale, buttonY0, c.x + 480.0f * scale, buttonY1};
  deny_ = {c.x - 480.0f * scale, buttonY0, c.x - 30.0f * scale, buttonY1};
  PaintButton(draw, deny_, "DO NOT CONSENT", PaintStyle::Rgba(110, 116, 130, 1), scale);
  PaintButton(draw, consent_, "CONSENT", PaintStyle::Rgba(30, 110, 230, 1), scale);
  return true;
}

bool ConsentPainter::Click(float x, float y) {
  if (!up_) return false;
  if (consent_.Contains(x, y)) SimConsentSdk::Default().AnswerForm(true);
  if (deny_.Contains(x, y)) SimConsentSdk::Default().AnswerForm(false);
  // Clicks that miss both buttons are taken too, so nothing behind the form reacts.
  return true;
}

}  // namespace stunt
