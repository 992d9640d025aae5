#pragma once

#include "platform/engine/bindings.h"
#include "rewards/minute_countdown.h"

namespace stunt {

// The gift box's countdown in a gameplay scene: it sits on the gift box, so it
// starts over whenever the box appears; when it runs out the box goes away and
// the gameplay controller schedules its next appearance.
class Timer1 : public MinuteCountdown {
 public:
  // The minutes and seconds last shown by any Timer1.
  static float mint;
  static float sec;

  const ClassBindings* GetBindings() const override;

 protected:
  void Shown(float shownMinutes, float shownSeconds) override;
  void Finished() override;
};

}  // namespace stunt
