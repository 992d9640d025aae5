#pragma once

#include "platform/engine/bindings.h"
#include "rewards/minute_countdown.h"

namespace stunt {

// A gift countdown: minutes and seconds down from `_Time`, nothing more.
class TimerGift : public MinuteCountdown {
 public:
  // The minutes and seconds last shown by any TimerGift.
  static float mint;
  static float sec;

  const ClassBindings* GetBindings() const override;

 protected:
  void Shown(float shownMinutes, float shownSeconds) override;
};

}  // namespace stunt
