/*
 * Keeps the last shown minutes and seconds in statics and, when the countdown ends, passes control
 * to the gameplay manager before hiding the gift box. The statics are shared by all instances, so
 * the one that reported last wins.
 */
#include "rewards/timer1.h"

#include "game/game_play_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace stunt {

float Timer1::mint = 0.0f;
float Timer1::sec = 0.0f;

namespace {

// The constant exists for its initializer, which registers the reset during static initialisation.
// Statics outlive the components, so without it the last shown time would carry over.
const bool kResetStatics = ResetRegistry::Add([] {
  Timer1::mint = 0.0f;
  Timer1::sec = 0.0f;
});

}  // namespace

const ClassBindings* Timer1::GetBindings() const {
  // Built once, on the first call, and shared by all instances. Timer is computed through a
  // getter, whose cast holds because this table describes Timer1 objects only.
  static const ClassBindings bindings =
      ClassBindings("Timer1")
          .Field("minutes", &Timer1::minutes)
          .Field("seconds", &Timer1::seconds)
          .Field("time", &Timer1::time)
          .Field("_Time", &Timer1::_Time)
          .Field("isGameStarted", &Timer1::isGameStarted)
          .FieldGetter("Timer", [](Component& c) { return FieldValue(static_cast<Timer1&>(c).Timer()); });
  return &bindings;
}

void Timer1::Shown(float shownMinutes, float shownSeconds) {
  mint = shownMinutes;
  sec = shownSeconds;
}

// Without a manager the method returns early, so the box stays as it is.
void Timer1::Finished() {
  GamePlayManager* manager = GamePlayManager::instance.Get();
  if (!manager) {
    Log::Warning("Timer1 on '" + gameObject()->name() + "': no gameplay controller to hand the gift box back to");
    return;
  }
  manager->gift_box_timer();
  // Hiding comes last because this component sits on the box it switches off.
  if (Button* box = manager->Gift_box.Get()) box->gameObject()->SetActive(false);
}

}  // namespace stunt
