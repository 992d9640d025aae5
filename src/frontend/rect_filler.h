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
  // Drops the rectangles of the last frame; call before painting a new one
  // into a window of this size.
  void BeginFrame(int width, int height) {
    items_.clear();
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    cover_ = {};
  }

  // The last opaque fill that covers the whole window (a full-screen page, a
  // loading screen): nothing drawn before it in its draw list can be seen.
  struct Cover {
    const ImDrawList* list = nullptr;
    int command = 0;  // the index of the cover's first command in the list
  };
  const Cover& LastCover() const { return cover_; }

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

  // Whether the rectangle covers the whole window in an opaque colour.
  bool Covers(ImVec2 a, ImVec2 b, ImU32 colour) const;
  // Marks the command last added to the list as the start of a cover.
  void MarkCover(const ImDrawList& draw);

  SDL_Renderer* renderer_ = nullptr;
  std::deque<Item> items_;  // stable addresses for the callbacks
  float width_ = 0.0f;
  float height_ = 0.0f;
  Cover cover_;
};

}  // namespace stunt
