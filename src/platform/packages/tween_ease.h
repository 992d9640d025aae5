#pragma once

namespace stunt {

// How an animation's progress maps to its value: each curve runs from 0 at
// the start to 1 at the end; OutBack overshoots a little before it settles.
enum class TweenEase { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine, OutBack };

// The eased value of progress t; t is clamped to 0..1 first.
float EaseProgress(TweenEase ease, float t);

}  // namespace stunt
