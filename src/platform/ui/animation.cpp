/*
 * Advances a clip's clock by the engine's delta time on each Update() while it plays. Play() and
 * Stop() both rewind to zero, and a clip that reaches its length either wraps or stops.
 */
#include "platform/ui/animation.h"

#include <cmath>

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"

namespace stunt {

const ClassBindings* Animation::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Animation")
          .Op("Play", &Animation::Play)
          .Op("Stop", &Animation::Stop)
          .FieldGetter("isPlaying", [](Component& c) { return FieldValue(static_cast<Animation&>(c).IsPlaying()); })
          .FieldGetter("time", [](Component& c) { return FieldValue(static_cast<Animation&>(c).time()); })
          .Field("clip", &Animation::clipName);
  return &bindings;
}

void Animation::Play() {
  playing_ = true;
  time_ = 0.0;
}

void Animation::Stop() {
  playing_ = false;
  time_ = 0.0;
}

void Animation::Update() {
  if (!playing_) return;
  time_ += engine().clock().DeltaTime();
  if (time_ < length) return;
  if (loop && length > 0.0) {
    // Keeps the overshoot: at length 1.0, a time of 1.25 becomes 0.25. A looping clip of zero
    // length never gets here and stops instead, as fmod by zero gives NaN.
    time_ = std::fmod(time_, length);
    return;
  }
  Stop();
}

}  // namespace stunt
