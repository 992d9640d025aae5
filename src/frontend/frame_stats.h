#pragma once

#include <string>
#include <vector>

namespace stunt {

// Wall time of the window's frames, split into the game's logic (engine frame,
// SDK work) and the drawing (painting, rasterising, presenting).
class FrameStats {
 public:
  // Frames that start within this many wall seconds of the window opening are
  // its start-up (the first scene, the font, the first textures): the worst
  // frame after it is reported apart.
  static constexpr double kStartUp = 1.0;

  // `startSeconds`: when the frame began, in wall seconds since the window opened.
  void Add(double logicSeconds, double drawSeconds, double startSeconds);
  size_t Frames() const { return logic_.size(); }
  // One paragraph: frames, mean/median/95th/max frame time, the max after the
  // start-up, logic share, frames a second.
  std::string Summary(int width, int height, const std::string& renderer) const;
  // One line per frame from `after` wall seconds on that took longer than
  // `seconds`: when, how long, logic and drawing.
  std::string SlowFrames(double seconds, double after) const;

 private:
  std::vector<double> logic_;
  std::vector<double> draw_;
  std::vector<double> start_;
};

}  // namespace stunt
