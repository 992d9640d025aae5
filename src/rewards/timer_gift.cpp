/*
 * Copies the time shown by a gift countdown into two statics that all instances share, and exposes
 * them through the bindings. It adds no action of its own for the end of the countdown.
 */
#include "rewards/timer_gift.h"

#include "platform/engine/reset_registry.h"
#include "platform/ui/text.h"

namespace stunt {

float TimerGift::mint = 0.0f;
float TimerGift::sec = 0.0f;

namespace {

// Puts the shared time back to zero on a registry reset, since statics are not tied to the life of
// a component.
const bool kResetStatics = ResetRegistry::Add([] {
  TimerGift::mint = 0.0f;
  TimerGift::sec = 0.0f;
});

}  // namespace

const ClassBindings* TimerGift::GetBindings() const {
  // mint and sec are registered with Static because they belong to the class; the other entries
  // are read from the instance.
  static const ClassBindings bindings =
      ClassBindings("TimerGift")
          .Field("minutes", &TimerGift::minutes)
          .Field("seconds", &TimerGift::seconds)
          .Field("time", &TimerGift::time)
          .Field("_Time", &TimerGift::_Time)
          .Field("isGameStarted", &TimerGift::isGameStarted)
          .FieldGetter("Timer", [](Component& c) { return FieldValue(static_cast<TimerGift&>(c).Timer()); })
          .Static("mint", &TimerGift::mint)
          .Static("sec", &TimerGift::sec);
  return &bindings;
}

void TimerGift::Shown(float shownMinutes, float shownSeconds) {
  mint = shownMinutes;
  sec = shownSeconds;
}

}  // namespace stunt
