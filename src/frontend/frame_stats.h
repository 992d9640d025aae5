#pragma once

#include <string>
#include <vector>

namespace stunt {

// Wall time of the window's frames, split into the game's logic (engine frame,
// SDK work) and the drawing (painting, rasterising, presenting).
class FrameStats {
 public:
  void Add(double logicSeconds, double drawSeconds);
  size_t Frames() const { return logic_.size(); }
  // One paragraph: frames, mean/median/95th/max frame time, logic share, frames a second.
  std::string Summary(int width, int height, const std::string& renderer) const;

 private:
  std::vector<double> logic_;
  std::vector<double> draw_;
};

}  // namespace stunt
