#pragma once

#include <imgui.h>

#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace stunt {

// Sends a frame's ImGui draw lists to an SDL renderer, as ImGui's own SDL
// backend does, with one difference that matters to the software renderer:
// ImGui gives every shape the font texture (its plain colours sample the
// atlas's white pixel), and the software renderer blends a textured triangle
// pixel by pixel through the texture. Runs of triangles that only sample the
// white pixel go without a texture, where the renderer fills them (opaque ones
// without blending); text and pictures keep theirs. Callbacks (the rectangle filler) run in their place.
class DrawDataRenderer {
 public:
  explicit DrawDataRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
  // `cover`: the list and command from which on that list is drawn (see RectFiller::LastCover).
  void Render(const ImDrawData& data, const ImDrawList* coverList = nullptr, int coverCommand = 0);

 private:
  // Sends indices [from, to) of the command, drawn as `fill` says (textured, opaque or translucent).
  void Send(const ImDrawList& list, const ImDrawCmd& command, unsigned from, unsigned to, int fill,
            SDL_Texture* texture);

  SDL_Renderer* renderer_;
};

}  // namespace stunt
