#pragma once

#include <imgui.h>

#include <string>
#include <unordered_map>
#include <vector>

struct b2Body;

namespace stunt {

class Engine;
class GameObject;
class PhysicsWorld;
class RectFiller;

// A side view of the physics world around the camera rig: the day or night
// sky with its hills, the ground and road chains, ramps, checkpoints, the
// hazards the crash zones stand for, the finish gate, pedestrians, the
// vehicle (the menu's car on its turning wheels) with its nitro flame and
// landing dust, the finish cut-scene's crowd and wheel, the flash of a crash
// and the driving HUD's progress to the finish.
class WorldPainter {
 public:
  // Metres of track across the reference canvas's height.
  static constexpr float kViewHeightMetres = 26.0f;

  // False (and nothing drawn) when the scene has no physics bodies to show.
  bool Paint(Engine& engine, ImDrawList& draw, int width, int height);
  void SetFiller(RectFiller* filler) { filler_ = filler; }
  // What the last Paint drew of the world, one line each ("world ..." and
  // "hud ..."), for the window's draw log.
  const std::string& DrawLog() const { return log_; }

 private:
  struct Puff {
    float x, y;   // metres
    double born;  // game seconds
  };

  ImVec2 ToScreen(float x, float y) const;
  void PaintSky(ImDrawList& draw, bool night);
  // A strip between two lines of `count` points each, as one piece of
  // geometry (plain triangles, which the window's renderer fills untextured).
  static void Strip(ImDrawList& draw, const ImVec2* top, const ImVec2* bottom, int count, ImU32 colour);
  void PaintRoads(PhysicsWorld& physics, ImDrawList& draw);
  void PaintTriggers(PhysicsWorld& physics, ImDrawList& draw, double now);
  void PaintHazard(ImDrawList& draw, const GameObject& zone, ImVec2 low, ImVec2 high, double now);
  void PaintFinishGate(ImDrawList& draw, ImVec2 low, ImVec2 high);
  // A standing figure, feet at `foot`, `u` pixels a metre; `cheer` raises the arms.
  static void Figure(ImDrawList& draw, ImVec2 foot, float u, ImU32 shirt, float cheer);
  void PaintMarkers(ImDrawList& draw);
  void PaintCrowd(ImDrawList& draw, double now, bool front);
  void PaintCar(ImDrawList& draw);
  void PaintEffects(ImDrawList& draw, double now);
  void PaintFlash(ImDrawList& draw, double realNow);
  void PaintProgress(ImDrawList& draw);
  // Where the view looks and how much track it takes in: the driving camera's
  // place led ahead of the car, or, while a shot's camera is up (the
  // countdown, the finish), a framing of the car it is aimed at.
  void PlaceView(Engine& engine);
  // The finish cut-scene's model of the car, which has no body of its own.
  void PaintModel(ImDrawList& draw);
  void Log(const char* what, ImVec2 a, ImVec2 b);

  RectFiller* filler_ = nullptr;
  std::string log_;
  float width_ = 0.0f;
  float height_ = 0.0f;
  float centreX_ = 0.0f;
  float centreY_ = 0.0f;
  float pixelsPerMetre_ = 1.0f;
  const GameObject* subject_ = nullptr;  // the car framed this frame
  bool subjectIsModel_ = false;
  const GameObject* level_ = nullptr;  // the level being driven
  // The live car's chassis and wheels, found among the bodies.
  b2Body* chassis_ = nullptr;
  const GameObject* vehicle_ = nullptr;
  std::vector<b2Body*> wheels_;
  // The led view of the driving camera, eased towards its goal.
  bool leading_ = false;
  float leadX_ = 0.0f;
  float leadY_ = 0.0f;
  double lastGameTime_ = -1.0;
  // Landing dust: when each wheel left the ground (absent while it touches).
  std::unordered_map<const b2Body*, double> airborneSince_;
  std::vector<Puff> puffs_;
  // The crash flash: when the last crash began, by the real clock.
  bool crashed_ = false;
  double flashAt_ = -1.0;
};

}  // namespace stunt
