/*
 * Runs the shared part of a minutes-and-seconds timer: OnEnable refills it, Update spends frame
 * time and hands each displayed pair to Shown.
 */
#include "rewards/minute_countdown.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/number_format.h"
#include "platform/ui/text.h"

namespace stunt {

void MinuteCountdown::OnEnable() {
  time = _Time;
  isGameStarted = true;
}

void MinuteCountdown::Update() {
  if (!isGameStarted || engine().clock().FrameTimeScale() != 1.0f) return;
  time -= static_cast<float>(engine().clock().DeltaTime());
  if (time <= 0.0f) {
    // Cleared before Finished, so an override can set it again to restart.
    isGameStarted = false;
    Finished();
    return;
  }
  // With 125.5 seconds left the texts read "02" and "05".
  const float wholeMinutes = std::floor(time / 60.0f);
  const float wholeSeconds = std::floor(std::fmod(time, 60.0f));
  if (Text* m = minutes.Get()) m->text = FormatPadded(wholeMinutes, 2);
  if (Text* s = seconds.Get()) s->text = FormatPadded(wholeSeconds, 2);
  Shown(wholeMinutes, wholeSeconds);
}

}  // namespace stunt
