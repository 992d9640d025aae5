#pragma once

#include <imgui.h>

#include <deque>

struct SDL_Renderer;

namespace stunt {

// Large plain rectangles drawn by the SDL renderer's own fill, in their place
// among the ImGui draw commands: the software renderer rasterises a textured
// full-screen triangle pair many times slower than it fills the same pixels.
class RectFiller {
 public:
  void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Drops the rectangles of the last frame; call before painting a new one.
  void BeginFrame() { items_.clear(); }

  void Fill(ImDrawList& draw, ImVec2 a, ImVec2 b, ImU32 colour);
  // A rectangle with corners rounded to `radius`: the straight part by the
  // renderer's fill, only the four corners as triangles.
  void Rounded(ImDrawList& draw, ImVec2 a, ImVec2 b, ImU32 colour, float radius);
  // Top to bottom in `bands` horizontal steps.
  void Gradient(ImDrawList& draw, ImVec2 a, ImVec2 b, ImU32 top, ImU32 bottom, int bands = 24);

 private:
  struct Item {
    SDL_Renderer* renderer;
    float x0, y0, x1, y1;
    ImU32 colour;
  };
  static void Run(const ImDrawList* list, const ImDrawCmd* command);

  SDL_Renderer* renderer_ = nullptr;
  std::deque<Item> items_;  // stable addresses for the callbacks
};

}  // namespace stunt
