/*
 * Draws a frame's ImGui triangles in list order, cutting each command into runs wherever the way
 * of filling changes. Render puts the renderer's viewport and clip rectangle aside, sets a clip
 * for each command that has something to show, and has FillOf sort the triangles; each run goes
 * through Send as one SDL geometry call. The viewport and clip are put back at the end, so a new
 * early exit has to come before they are changed or restore them itself.
 */
#include "frontend/draw_data_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

namespace stunt {
namespace {

// How a triangle is drawn: textured (text, pictures), or a plain colour that
// samples only the atlas's white pixel, opaque at every corner or not.
enum class Fill { Textured, Opaque, Translucent };

// One corner off the white pixel settles it as Textured, whatever the alphas. The uv comparison is
// exact because ImGui copies TexUvWhitePixel unchanged into the vertices of plain shapes. A single
// corner with alpha 254 is enough to make a plain triangle Translucent.
Fill FillOf(const ImDrawVert* vertices, const ImDrawIdx* index, ImVec2 white) {
  bool opaque = true;
  for (int k = 0; k < 3; ++k) {
    const ImDrawVert& v = vertices[index[k]];
    if (v.uv.x != white.x || v.uv.y != white.y) return Fill::Textured;
    opaque = opaque && (v.col >> IM_COL32_A_SHIFT & 0xFF) == 0xFF;
  }
  return opaque ? Fill::Opaque : Fill::Translucent;
}

}  // namespace

void DrawDataRenderer::Render(const ImDrawData& data, const ImDrawList* coverList, int coverCommand) {
  const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  // A window with no area leaves here, before any renderer state is touched.
  if (width <= 0 || height <= 0) return;
  SDL_Rect viewport;
  SDL_Rect clip;
  // Asked separately because the rectangle alone cannot tell "no clipping" from an empty clip;
  // setting an empty one back would hide everything drawn later.
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_RenderGetClipRect(renderer_, &clip);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  const ImVec2 offset = data.DisplayPos;
  const ImVec2 scale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    // The other lists are drawn whole. A coverCommand past the end is cut to the list's size, so
    // nothing of that list is drawn.
    const int first = &list == coverList ? std::min(coverCommand, list.CmdBuffer.Size) : 0;
    for (int c = first; c < list.CmdBuffer.Size; ++c) {
      const ImDrawCmd& command = list.CmdBuffer[c];
      if (command.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not be
        // called.
        if (command.UserCallback != ImDrawCallback_ResetRenderState) command.UserCallback(&list, &command);
        continue;
      }
      // ClipRect holds two corners in ImGui's display coordinates. With offset 0, scale 2 and a
      // width of 1600, x from 100 to 900 becomes 200 to min(1600, 1800) = 1600, so the rectangle
      // is 1400 pixels wide.
      const float x0 = std::max(0.0f, (command.ClipRect.x - offset.x) * scale.x);
      const float y0 = std::max(0.0f, (command.ClipRect.y - offset.y) * scale.y);
      const float x1 = std::min(static_cast<float>(width), (command.ClipRect.z - offset.x) * scale.x);
      const float y1 = std::min(static_cast<float>(height), (command.ClipRect.w - offset.y) * scale.y);
      if (x1 <= x0 || y1 <= y0) continue;
      const SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                       static_cast<int>(y1 - y0)};
      SDL_RenderSetClipRect(renderer_, &r);
      auto* texture = static_cast<SDL_Texture*>(command.GetTexID());
      // The command's indices count from VtxOffset, not from the start of the list's vertex
      // buffer.
      const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
      const ImDrawIdx* indices = list.IdxBuffer.Data + command.IdxOffset;
      // Runs of triangles drawn the same way, each sent as one batch.
      if (command.ElemCount < 3) continue;
      unsigned start = 0;
      Fill fill = FillOf(vertices, indices, white);
      // With twelve indices filled Opaque, Opaque, Textured, Textured, the change shows at i = 6:
      // [0, 6) is sent here and [6, 12) after the loop. Runs are never reordered, since later
      // triangles must land on top of earlier ones.
      for (unsigned i = 3; i < command.ElemCount; i += 3) {
        const Fill next = FillOf(vertices, indices + i, white);
        if (next == fill) continue;
        Send(list, command, start, i, static_cast<int>(fill), texture);
        start = i;
        fill = next;
      }
      // The last run has no change after it to close it; a command with a single triangle is sent
      // only here.
      Send(list, command, start, command.ElemCount, static_cast<int>(fill), texture);
    }
  }
  SDL_RenderSetViewport(renderer_, &viewport);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

void DrawDataRenderer::Send(const ImDrawList& list, const ImDrawCmd& command, unsigned from, unsigned to, int fill,
                            SDL_Texture* texture) {
  // A plain triangle blends by the renderer's draw mode; an opaque one is written as it is.
  if (fill != static_cast<int>(Fill::Textured)) {
    // The null texture also makes the call below leave out the uv coordinates. SDL blends textured
    // geometry by the texture's own mode, so that case leaves the draw mode alone.
    texture = nullptr;
    SDL_SetRenderDrawBlendMode(renderer_,
                               fill == static_cast<int>(Fill::Opaque) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
  const auto* bytes = reinterpret_cast<const char*>(vertices);
  // Position, colour and uv are interleaved in ImDrawVert, so all three share its size as stride.
  // The vertex count is what remains after VtxOffset: 500 vertices with an offset of 120 give 380.
  // Passing the size of ImDrawIdx lets 16-bit and 32-bit indices both work.
  SDL_RenderGeometryRaw(
      renderer_, texture, reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, pos)), sizeof(ImDrawVert),
      reinterpret_cast<const SDL_Color*>(bytes + offsetof(ImDrawVert, col)), sizeof(ImDrawVert),
      texture ? reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, uv)) : nullptr,
      texture ? static_cast<int>(sizeof(ImDrawVert)) : 0, list.VtxBuffer.Size - static_cast<int>(command.VtxOffset),
      list.IdxBuffer.Data + command.IdxOffset + from, static_cast<int>(to - from), sizeof(ImDrawIdx));
}

}  // namespace stunt
