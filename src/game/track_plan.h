#pragma once

#include <vector>

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/vector2.h"

namespace stunt {

// One stretch of a track as a driver plans it: from startX to endX (along the
// track, in the level's own frame) hold targetSpeed, with nitro where the
// speed cannot be reached on the engine alone.
struct TrackSection {
  float startX = 0.0f;
  float endX = 0.0f;
  float targetSpeed = 0.0f;  // m/s
  bool nitro = false;
};

// The driving plan of a level, written by the scene data next to the track it
// describes: speed targets per section and the road surface, piece by piece
// (gaps lie between pieces). Scripts, tests and the autopilot read it.
class TrackPlan : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  // The section holding x; the last one past the end, null when there are none.
  const TrackSection* SectionAt(float x) const;
  // The road under x: its height and slope in degrees; false over a gap or off the ends.
  bool SurfaceAt(float x, float* height, float* slopeDegrees) const;
  // The road a short way ahead, for a vehicle in the air: the first piece starting past x.
  bool NextSurfaceAfter(float x, float* startX, float* height, float* slopeDegrees) const;

  std::vector<TrackSection> sections;
  std::vector<std::vector<Vector2>> surfaces;  // each piece's top line, left to right
  float finishX = 0.0f;
  float length = 0.0f;
  int jumps = 0;
  float longestGap = 0.0f;
};

}  // namespace stunt
