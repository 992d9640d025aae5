/*
 * Answers position queries on a level's driving plan by scanning its lists from the front.
 * SectionAt reads the speed sections; SurfaceAt and NextSurfaceAfter read the road pieces, accept
 * null for outputs the caller does not want, and leave the outputs untouched when they return
 * false. The first match wins, so the lists need to run left to right.
 */
#include "game/track_plan.h"

#include <cmath>
#include <numbers>

namespace stunt {
namespace {

float SlopeDegrees(const Vector2& a, const Vector2& b) {
  return std::atan2(b.y - a.y, b.x - a.x) * (180.0f / std::numbers::pi_v<float>);
}

}  // namespace

const ClassBindings* TrackPlan::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("TrackPlan")
                                            .Field("finishX", &TrackPlan::finishX)
                                            .Field("length", &TrackPlan::length)
                                            .Field("jumps", &TrackPlan::jumps)
                                            .Field("longestGap", &TrackPlan::longestGap);
  return &bindings;
}

const TrackSection* TrackPlan::SectionAt(float x) const {
  if (sections.empty()) return nullptr;
  for (const TrackSection& section : sections) {
    // Only endX is compared: with ends at 100 and 250, x = 100 falls in the second section, and an
    // x before the first startX still gets the first.
    if (x < section.endX) return &section;
  }
  return &sections.back();
}

bool TrackPlan::SurfaceAt(float x, float* height, float* slopeDegrees) const {
  for (const std::vector<Vector2>& piece : surfaces) {
    for (size_t i = 1; i < piece.size(); ++i) {
      const Vector2& a = piece[i - 1];
      const Vector2& b = piece[i];
      // Stretches that do not advance in x are skipped, which also rules out a division by zero
      // below. From (10, 2) to (20, 7), x = 14 gives t = 0.4 and height 4.
      if (x < a.x || x > b.x || b.x <= a.x) continue;
      const float t = (x - a.x) / (b.x - a.x);
      if (height) *height = a.y + (b.y - a.y) * t;
      if (slopeDegrees) *slopeDegrees = SlopeDegrees(a, b);
      return true;
    }
  }
  return false;
}

bool TrackPlan::NextSurfaceAfter(float x, float* startX, float* height, float* slopeDegrees) const {
  for (const std::vector<Vector2>& piece : surfaces) {
    if (piece.size() < 2 || piece.front().x <= x) continue;
    // A piece may begin with a face straight down; the road is its first stretch going forward.
    for (size_t i = 1; i < piece.size(); ++i) {
      // For (50, 3), (50, 1), (60, 1) the drop is skipped and the result is start 50, height 1,
      // slope 0.
      if (piece[i].x <= piece[i - 1].x) continue;
      if (startX) *startX = piece[i - 1].x;
      if (height) *height = piece[i - 1].y;
      if (slopeDegrees) *slopeDegrees = SlopeDegrees(piece[i - 1], piece[i]);
      return true;
    }
  }
  return false;
}

}  // namespace stunt
