/*
 * Draws the simulated ad network's ads over the window and turns clicks on them into closes
 * reported back to the network. Paint runs once a frame: it draws banners, then native cards, then
 * the full-screen ad if one is held, which covers them. It leaves behind the held ad, the close
 * box and the flags for an available close button and a due reward; Click decides from those, so
 * it answers for the frame last painted. The text log is rebuilt along with the drawing.
 */
#include "frontend/ad_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/paint_style.h"
#include "frontend/rect_filler.h"
#include "platform/engine/engine.h"

namespace stunt {
namespace {

// Formats without a case of their own, interstitials among them, share the default title.
const char* Title(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return "REWARDED VIDEO";
    case AdFormat::RewardedInterstitial:
      return "REWARDED AD";
    case AdFormat::AppOpen:
      return "WELCOME BACK AD";
    default:
      return "ADVERTISEMENT";
  }
}

// These formats get the countdown in Paint and can be closed early in Click; the others must wait
// for their close button.
bool Rewarded(AdFormat format) { return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial; }

// Turns corners into position and size: a box from 10,20 to 110,70 gives " @ 10,20 100x50". The
// leading space lets callers append it straight after a name.
std::string BoxText(const UiPainter::Box& b) {
  char text[64];
  std::snprintf(text, sizeof text, " @ %.0f,%.0f %.0fx%.0f", b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  return text;
}

}  // namespace

// Centres the text on a point by measuring it first. With a positive maxWidth, text that is too
// wide is scaled down in proportion: 400 pixels wide at size 40 with a limit of 300 becomes size
// 30. It is then measured again, as the centring needs the new extent.
void AdPainter::Label(ImDrawList& draw, const std::string& text, ImVec2 centre, float size, ImU32 colour,
                      float maxWidth) {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
  if (maxWidth > 0.0f && extent.x > maxWidth) {
    size *= maxWidth / extent.x;
    extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
  }
  draw.AddText(font, size, {centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f}, colour, text.c_str());
}

bool AdPainter::Paint(Engine& engine, ImDrawList& draw, int width, int height, float scale) {
  // Cleared before any return, so the log never carries lines over from an earlier frame.
  log_.clear();
  closeUp_ = false;
  PaintBanners(draw, width, height, scale);
  PaintNatives(draw, width, height, scale);
  // Fetched anew each frame and kept for Click, which takes no clicks while this is empty.
  shown_ = SimAdNetworkSdk::Default().ShownAd();
  if (!shown_) return false;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const double elapsed = engine.clock().RealTime() - shown_->realTime;
  // Checked before drawing, so an ad whose watch time is up is not painted again. Resetting shown_
  // and returning false gives clicks back to the game in the same frame.
  if (autoClose_ && elapsed >= SimAdNetworkSdk::Default().ShowPlanFor(shown_->format).watchSeconds) {
    SimAdNetworkSdk::Default().CloseShown();
    shown_.reset();
    return false;
  }
  const bool rewarded = Rewarded(shown_->format);
  filler_->Gradient(draw, {0, 0}, {w, h}, PaintStyle::Rgba(250, 120, 40, 1), PaintStyle::Rgba(140, 30, 90, 1));
  Label(draw, Title(shown_->format), {w * 0.5f, h * 0.3f}, 96.0f * scale, PaintStyle::Rgba(255, 255, 255, 1));
  Label(draw, "Sim Network - " + shown_->adUnitId, {w * 0.5f, h * 0.42f}, 40.0f * scale,
        PaintStyle::Rgba(255, 230, 200, 1));
  log_ += "ad " + std::string(SimAdNetworkSdk::FormatName(shown_->format)) + " \"" + shown_->adUnitId + "\"" +
          BoxText({0, 0, w, h}) + "\n";
  const float size = 110.0f * scale;
  // A square in the top right corner. In a window 1920 wide at scale 1 it spans x 1780 to 1890 and
  // y 30 to 140.
  close_ = {w - size - 30.0f * scale, 30.0f * scale, w - 30.0f * scale, 30.0f * scale + size};
  if (rewarded) {
    // With 5 seconds of video and 2.2 elapsed, 2.8 are left: the bar stands at 44% and the text
    // reads "REWARD IN 3". Both ends are clamped, so a late frame cannot overfill the bar.
    const double left = std::max(0.0, kVideoSeconds - elapsed);
    rewardDue_ = left <= 0.0;
    const float barX0 = w * 0.2f;
    const float barX1 = w * 0.8f;
    const float t = static_cast<float>(std::min(1.0, elapsed / kVideoSeconds));
    filler_->Fill(draw, {barX0, h * 0.62f}, {barX1, h * 0.62f + 24.0f * scale}, PaintStyle::Rgba(40, 10, 30, 0.8f));
    filler_->Fill(draw, {barX0, h * 0.62f}, {barX0 + (barX1 - barX0) * t, h * 0.62f + 24.0f * scale},
                  PaintStyle::Rgba(255, 220, 60, 1));
    char text[64];
    if (rewardDue_) {
      std::snprintf(text, sizeof text, "REWARD EARNED");
    } else {
      std::snprintf(text, sizeof text, "REWARD IN %d", static_cast<int>(std::ceil(left)));
    }
    Label(draw, text, {w * 0.5f, h * 0.74f}, 60.0f * scale, PaintStyle::Rgba(255, 255, 255, 1));
    log_ += std::string("text Ad/Countdown \"") + text + "\"\n";
    // The button is there from the first frame; what a click on it earns depends on rewardDue_.
    closeUp_ = true;
  } else {
    // Counts down in the button's place: 1.2 seconds in, 1.8 are left and a 2 is drawn. Rounding
    // up means a 0 is never shown before the button replaces the number.
    const double left = kCloseAfterSeconds - elapsed;
    closeUp_ = left <= 0.0;
    if (!closeUp_) {
      char text[32];
      std::snprintf(text, sizeof text, "%d", static_cast<int>(std::ceil(left)));
      Label(draw, text, {(close_.x0 + close_.x1) * 0.5f, (close_.y0 + close_.y1) * 0.5f}, 60.0f * scale,
            PaintStyle::Rgba(255, 255, 255, 0.8f));
    }
  }
  if (closeUp_) {
    draw.AddCircleFilled({(close_.x0 + close_.x1) * 0.5f, (close_.y0 + close_.y1) * 0.5f}, size * 0.5f,
                         PaintStyle::Rgba(20, 20, 24, 0.85f), 32);
    Label(draw, "X", {(close_.x0 + close_.x1) * 0.5f, (close_.y0 + close_.y1) * 0.5f}, 64.0f * scale,
          PaintStyle::Rgba(255, 255, 255, 1));
    log_ += "button Ad/CloseButton \"X\"" + BoxText(close_) + "\n";
  }
  return true;
}

bool AdPainter::Click(float x, float y) {
  if (!shown_) return false;
  // A click beside the button, or before it appears, is still swallowed so that it cannot reach
  // the game under the ad.
  if (!closeUp_ || !close_.Contains(x, y)) return true;
  SimAdNetworkSdk& sim = SimAdNetworkSdk::Default();
  // A rewarded video closed before its countdown ends pays nothing.
  if (Rewarded(shown_->format) && !rewardDue_) {
    sim.CloseShownEarly();
  } else {
    sim.CloseShown();
  }
  // Forgets the ad at once, so a second click before the next Paint cannot close it again.
  shown_.reset();
  return true;
}

// The unit is window pixels per SDK unit: a full width reported as 400 in a window 1920 wide gives
// 4.8. The floor of 1 on the reported width prevents a division by zero.
void AdPainter::PaintBanners(ImDrawList& draw, int width, int height, float scale) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // The SDK's units across the screen's width, as the sim reports adaptive banners.
  const float unit = w / static_cast<float>(std::max(
                             1, SimAdNetworkSdk::Default().AnchoredAdaptiveBannerSize(AdSize::kFullWidth).width));
  for (const SimAdNetworkSdk::BannerViewRecord& banner : SimAdNetworkSdk::Default().BannerViews()) {
    if (!banner.visible || !banner.loaded || banner.destroyed) continue;
    // A width that is not positive falls back to 320 units, and the height below to 50; the strip
    // is never wider than the window.
    float bw = std::min(w, static_cast<float>(banner.size.width > 0 ? banner.size.width : 320) * unit);
    // A phone-sized strip would take a fifth of a desktop window: strips keep
    // their width but stand at most 8% of the window's height. A rectangle
    // keeps its shape and stands at most 36% of it, as on a phone held sideways.
    const bool rectangle = banner.size.kind == AdSize::Kind::MediumRectangle;
    const float tall = static_cast<float>(banner.size.height > 0 ? banner.size.height : 50) * unit;
    const float bh = std::min(rectangle ? h * 0.36f : h * 0.08f, tall);
    // Width follows the capped height. At 4.8 pixels a unit in a 1920x1080 window, a 300x250
    // rectangle is 1440x1200; the cap of 388.8 on its height brings the width to about 467.
    if (rectangle && tall > 0.0f) bw = std::min(w, bw * bh / tall);
    // Starts centred on both axes, then each anchor moves only the axes it names: Top changes y
    // alone, TopLeft both.
    float x = (w - bw) * 0.5f;
    float y = (h - bh) * 0.5f;
    const AdPosition p = banner.position;
    if (p == AdPosition::TopLeft || p == AdPosition::BottomLeft) x = 0.0f;
    if (p == AdPosition::TopRight || p == AdPosition::BottomRight) x = w - bw;
    if (p == AdPosition::Top || p == AdPosition::TopLeft || p == AdPosition::TopRight) y = 0.0f;
    if (p == AdPosition::Bottom || p == AdPosition::BottomLeft || p == AdPosition::BottomRight) y = h - bh;
    filler_->Fill(draw, {x, y}, {x + bw, y + bh}, PaintStyle::Rgba(250, 250, 245, 1));
    draw.AddRect({x, y}, {x + bw, y + bh}, PaintStyle::Rgba(40, 120, 220, 1), 0, 0, 3.0f);
    // The text stays inside its box.
    Label(draw, rectangle ? "Sim Network - rectangle ad" : "Sim Network - banner ad", {x + bw * 0.5f, y + bh * 0.5f},
          std::min(bh * 0.4f, 36.0f * scale * 2.0f), PaintStyle::Rgba(40, 60, 90, 1), bw * 0.9f);
    log_ += std::string(rectangle ? "ad rectangle \"" : "ad banner \"") + banner.adUnitId + "\"" +
            BoxText({x, y, x + bw, y + bh}) + "\n";
  }
}

void AdPainter::PaintNatives(ImDrawList& draw, int width, int height, float scale) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // SDK units to window pixels, as for the banners.
  const float unit = w / static_cast<float>(std::max(
                             1, SimAdNetworkSdk::Default().AnchoredAdaptiveBannerSize(AdSize::kFullWidth).width));
  for (const SimAdNetworkSdk::NativeAdRecord& native : SimAdNetworkSdk::Default().NativeAds()) {
    // The check for empty renders must come first, as the latest render is read with back() below.
    if (!native.visible || native.destroyed || native.renders.empty()) continue;
    using Form = SimAdNetworkSdk::NativeRender::Form;
    const SimAdNetworkSdk::NativeRender& render = native.renders.back();
    const bool medium = render.style.templateId == NativeTemplateStyle::kMedium;
    // A template's own size unless the render gave one: the small template a
    // card across the screen, the medium one a rectangle. Neither takes more
    // than a fifth (small) or a third (medium) of the window's height.
    float bw = (medium ? 300.0f : 360.0f) * unit;
    float bh = (medium ? 250.0f : 100.0f) * unit;
    // The render's size counts only when both sides are positive; otherwise the template's default
    // stays whole.
    if (render.size && render.size->width > 0 && render.size->height > 0) {
      bw = static_cast<float>(render.size->width) * unit;
      bh = static_cast<float>(render.size->height) * unit;
    }
    bw = std::min(bw, w);
    if (const float most = h * (medium ? 0.34f : 0.2f); bh > most) {
      bw *= most / bh;  // the card keeps its shape
      bh = most;
    }
    float x = (w - bw) * 0.5f;
    float y = (h - bh) * 0.5f;
    if (render.form == Form::AtPoint || render.form == Form::SizedAtPoint) {
      // std::clamp needs its upper bound to be no less than its lower one. The limits put on bw
      // and bh above ensure that, so this must stay after them.
      x = std::clamp(static_cast<float>(render.x) * unit, 0.0f, w - bw);
      y = std::clamp(static_cast<float>(render.y) * unit, 0.0f, h - bh);
    } else {
      const AdPosition p = render.position;
      if (p == AdPosition::TopLeft || p == AdPosition::BottomLeft) x = 0.0f;
      if (p == AdPosition::TopRight || p == AdPosition::BottomRight) x = w - bw;
      if (p == AdPosition::Top || p == AdPosition::TopLeft || p == AdPosition::TopRight) y = 0.0f;
      if (p == AdPosition::Bottom || p == AdPosition::BottomLeft || p == AdPosition::BottomRight) y = h - bh;
    }
    const Color& c = render.style.mainBackgroundColor;
    // Limits a colour channel to 0..1 before scaling, dropping the fraction: 0.5 becomes 127, and
    // 1.3 becomes 255.
    const auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    filler_->Fill(draw, {x, y}, {x + bw, y + bh}, PaintStyle::Rgba(channel(c.r), channel(c.g), channel(c.b), 1));
    draw.AddRect({x, y}, {x + bw, y + bh}, PaintStyle::Rgba(30, 150, 90, 1), 0, 0, 3.0f);
    // The "Ad" badge, the headline and the call-to-action button.
    const float pad = std::min(bw, bh) * 0.08f;
    const float badge = std::min(bh * 0.25f, 40.0f * scale * 2.0f);
    filler_->Fill(draw, {x + pad, y + pad}, {x + pad + badge * 1.4f, y + pad + badge},
                  PaintStyle::Rgba(240, 180, 20, 1));
    Label(draw, "Ad", {x + pad + badge * 0.7f, y + pad + badge * 0.5f}, badge * 0.8f, PaintStyle::Rgba(20, 20, 20, 1));
    float text = std::min(bh * 0.22f, 36.0f * scale * 2.0f);
    {
      // The headline fits the card's width.
      ImFont* font = font_ ? font_ : ImGui::GetFont();
      // Fitted here and not through Label's maxWidth, because the reduced size also limits the
      // button's text below.
      const float extent = font->CalcTextSizeA(text, FLT_MAX, 0.0f, "Sim Network - native ad").x;
      if (extent > bw * 0.9f) text *= bw * 0.9f / extent;
    }
    Label(draw, "Sim Network - native ad", {x + bw * 0.5f, y + bh * (medium ? 0.35f : 0.4f)}, text,
          PaintStyle::Rgba(30, 40, 60, 1));
    // The middle 40% of the card's width. Since pad is at most 8% of the height, the button always
    // has some height left.
    const UiPainter::Box action{x + bw * 0.3f, y + bh * 0.62f, x + bw * 0.7f, y + bh - pad};
    filler_->Fill(draw, {action.x0, action.y0}, {action.x1, action.y1}, PaintStyle::Rgba(30, 150, 90, 1));
    Label(draw, "INSTALL", {(action.x0 + action.x1) * 0.5f, (action.y0 + action.y1) * 0.5f},
          std::min((action.y1 - action.y0) * 0.6f, text), PaintStyle::Rgba(255, 255, 255, 1));
    log_ += "ad native \"" + native.adUnitId + "\" " + render.style.templateId + BoxText({x, y, x + bw, y + bh}) + "\n";
  }
}

}  // namespace stunt
