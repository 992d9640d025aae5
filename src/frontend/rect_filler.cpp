/*
 * Queues plain fills as callbacks in ImGui's draw list, so that SDL paints them when the list is
 * rendered, in their order among the other shapes. Fill stores each rectangle in items_ and passes
 * its address on; Run reads it later. BeginFrame must therefore not clear the items until the
 * previous list has been rendered. Without a renderer the shapes go to ImGui instead, and no cover
 * is recorded.
 */
#include "frontend/rect_filler.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace stunt {
namespace {

float Channel(ImU32 colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF); }

}  // namespace

void RectFiller::Fill(ImDrawList& draw, ImVec2 a, ImVec2 b, ImU32 colour) {
  // Empty and fully transparent rectangles add no command; Gradient's bands of zero height end
  // here.
  if (b.x <= a.x || b.y <= a.y || (colour >> IM_COL32_A_SHIFT) == 0) return;
  if (!renderer_) {
    draw.AddRectFilled(a, b, colour);
    return;
  }
  const bool covers = Covers(a, b, colour);
  // The item is stored before its address is taken, and later additions to the deque do not move
  // it.
  items_.push_back({renderer_, a.x, a.y, b.x, b.y, colour});
  draw.AddCallback(&RectFiller::Run, &items_.back());
  if (covers) MarkCover(draw);
}

// Before the first BeginFrame the window size is zero; the width test keeps rectangles from
// counting as covers then.
bool RectFiller::Covers(ImVec2 a, ImVec2 b, ImU32 colour) const {
  return renderer_ && (colour >> IM_COL32_A_SHIFT) == 0xFF && a.x <= 0.0f && a.y <= 0.0f && b.x >= width_ &&
         b.y >= height_ && width_ > 0.0f;
}

void RectFiller::MarkCover(const ImDrawList& draw) {
  // The callback's own command: the last one that carries a callback.
  for (int i = draw.CmdBuffer.Size - 1; i >= 0; --i) {
    if (draw.CmdBuffer[i].UserCallback) {
      cover_ = {&draw, i};
      return;
    }
  }
}

void RectFiller::Rounded(ImDrawList& draw, ImVec2 a, ImVec2 b, ImU32 colour, float radius) {
  // A 100 by 30 box with radius 20 gets 15, half its shorter side.
  const float r = std::floor(std::min(radius, std::min(b.x - a.x, b.y - a.y) * 0.5f));
  if (!renderer_ || r < 1.0f) {
    draw.AddRectFilled(a, b, colour, radius);
    return;
  }
  if ((colour >> IM_COL32_A_SHIFT) == 0) return;
  // Whole pixels, so the pieces meet without a seam.
  a = {std::round(a.x), std::round(a.y)};
  b = {std::round(b.x), std::round(b.y)};
  // The three fills do not overlap, so a translucent colour is blended only once.
  Fill(draw, {a.x, a.y + r}, {b.x, b.y - r}, colour);
  Fill(draw, {a.x + r, a.y}, {b.x - r, a.y + r}, colour);
  Fill(draw, {a.x + r, b.y - r}, {b.x - r, b.y}, colour);
  constexpr float kQuarter = 1.5707963f;
  const ImVec2 corners[] = {{a.x + r, a.y + r}, {b.x - r, a.y + r}, {b.x - r, b.y - r}, {a.x + r, b.y - r}};
  // Without the anti-aliased fringe, which would draw a line along the
  // corners' straight edges where they meet the fills.
  const ImDrawListFlags flags = draw.Flags;
  draw.Flags &= ~ImDrawListFlags_AntiAliasedFill;
  for (int i = 0; i < 4; ++i) {
    // Corner 0 starts at two quarter turns, pointing left, and sweeps clockwise to the top; the
    // others follow in the order of the array.
    const float from = kQuarter * static_cast<float>(i + 2);
    draw.PathLineTo(corners[i]);
    draw.PathArcTo(corners[i], r, from, from + kQuarter, 6);
    draw.PathFillConvex(colour);
  }
  draw.Flags = flags;
}

void RectFiller::Gradient(ImDrawList& draw, ImVec2 a, ImVec2 b, ImU32 top, ImU32 bottom, int bands) {
  if (bands < 1) bands = 1;
  // Opaque from top to bottom over the whole window, its bands together are a cover.
  const bool covers = Covers(a, b, top) && Covers(a, b, bottom);
  const int first = draw.CmdBuffer.Size;
  const float step = (b.y - a.y) / static_cast<float>(bands);
  for (int i = 0; i < bands; ++i) {
    // Each band takes the colour at its middle: two bands from 0 to 200 give 50 and 150.
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(bands);
    const auto mix = [t, top, bottom](int shift) {
      return static_cast<ImU32>(std::lround(Channel(top, shift) + (Channel(bottom, shift) - Channel(top, shift)) * t));
    };
    const ImU32 colour = (mix(IM_COL32_R_SHIFT) << IM_COL32_R_SHIFT) | (mix(IM_COL32_G_SHIFT) << IM_COL32_G_SHIFT) |
                         (mix(IM_COL32_B_SHIFT) << IM_COL32_B_SHIFT) | (mix(IM_COL32_A_SHIFT) << IM_COL32_A_SHIFT);
    const float y0 = std::floor(a.y + step * static_cast<float>(i));
    // Neighbours share the same rounded edge, and the last band ends exactly at the bottom, so no
    // gap opens.
    const float y1 = i + 1 == bands ? b.y : std::floor(a.y + step * static_cast<float>(i + 1));
    Fill(draw, {a.x, y0}, {b.x, y1}, colour);
  }
  if (!covers) return;
  // The search starts one early because the first callback may take over the empty command that
  // was already last.
  for (int i = std::max(0, first - 1); i < draw.CmdBuffer.Size; ++i) {
    if (draw.CmdBuffer[i].UserCallback) {
      cover_ = {&draw, i};
      return;
    }
  }
}

void RectFiller::Run(const ImDrawList* list, const ImDrawCmd* command) {
  (void)list;
  const auto* item = static_cast<const Item*>(command->UserCallbackData);
  const auto byte = [item](int shift) { return static_cast<Uint8>((item->colour >> shift) & 0xFF); };
  const Uint8 alpha = byte(IM_COL32_A_SHIFT);
  // A clip rectangle left by earlier commands would cut the fill.
  SDL_RenderSetClipRect(item->renderer, nullptr);
  SDL_SetRenderDrawBlendMode(item->renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(item->renderer, byte(IM_COL32_R_SHIFT), byte(IM_COL32_G_SHIFT), byte(IM_COL32_B_SHIFT), alpha);
  const SDL_FRect rect{item->x0, item->y0, item->x1 - item->x0, item->y1 - item->y0};
  SDL_RenderFillRectF(item->renderer, &rect);
}

}  // namespace stunt
