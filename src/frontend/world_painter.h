#pragma once

#include <imgui.h>

namespace stunt {

class Engine;
class GameObject;
class RectFiller;

// A side view of the physics world around the camera rig: sky, the ground and
// road chains, ramps, checkpoints, crash zones, the finish, pedestrians, the
// vehicle's body and wheels, and the finish cut-scene's crowd and wheel.
class WorldPainter {
 public:
  // Metres of track across the reference canvas's height.
  static constexpr float kViewHeightMetres = 26.0f;

  // False (and nothing drawn) when the scene has no physics bodies to show.
  bool Paint(Engine& engine, ImDrawList& draw, int width, int height);
  void SetFiller(RectFiller* filler) { filler_ = filler; }

 private:
  ImVec2 ToScreen(float x, float y) const;
  void PaintSky(ImDrawList& draw) const;
  // A convex polygon; an upright box goes to the renderer's rectangle fill.
  // `low` and `high` bound the points (the caller has them from culling).
  void FillPolygon(ImDrawList& draw, const ImVec2* points, int count, ImVec2 low, ImVec2 high, ImU32 colour) const;
  void PaintMarkers(Engine& engine, ImDrawList& draw) const;
  // Where the view looks and how much track it takes in: the driving camera's
  // place, or, while a shot's camera is up (the countdown, the finish), a
  // framing of the car it is aimed at.
  void PlaceView(Engine& engine);
  // The finish cut-scene's model of the car, which has no body of its own.
  void PaintModel(ImDrawList& draw) const;

  RectFiller* filler_ = nullptr;
  float width_ = 0.0f;
  float height_ = 0.0f;
  float centreX_ = 0.0f;
  float centreY_ = 0.0f;
  float pixelsPerMetre_ = 1.0f;
  const GameObject* subject_ = nullptr;  // the car framed this frame
  bool subjectIsModel_ = false;
};

}  // namespace stunt
