/*
 * Turns linear progress into eased progress with one stateless formula per curve, which the tweens
 * use to blend from start to end value.
 */
#include "platform/packages/tween_ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stunt {

float EaseProgress(TweenEase ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case TweenEase::Linear:
      return t;
    case TweenEase::InQuad:
      return t * t;
    case TweenEase::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case TweenEase::InOutQuad:
      // Both halves meet at 0.5; at t = 0.75 the second gives 1 - 2 * 0.0625 = 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case TweenEase::InCubic:
      return t * t * t;
    case TweenEase::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case TweenEase::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case TweenEase::InOutSine:
      return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
    case TweenEase::OutBack: {
      // The usual overshoot of about 10 %.
      constexpr float kOvershoot = 1.70158f;
      const float u = t - 1.0f;
      // u runs from -1 to 0: the terms cancel to 0 at the start, and t = 0.5 already gives about
      // 1.09.
      return 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
    }
  }
  return t;
}

}  // namespace stunt
