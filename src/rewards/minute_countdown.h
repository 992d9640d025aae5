#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class Text;

// A minutes-and-seconds countdown that starts over from `_Time` each time its
// object is enabled and counts down in game time, but only while the clock
// runs at exactly normal speed: stopped, slowed or sped up, it waits. Each
// counted frame with time left shows the whole minutes and seconds as two
// digits; when the time is up it stops, the texts keep the last values shown,
// and the class says what happens next (Finished).
class MinuteCountdown : public Component {
 public:
  void OnEnable() override;
  void Update() override;

  float Timer() const { return time; }
  void Timer(float value) { time = value; }

  Ref<Text> minutes;
  Ref<Text> seconds;
  float time = 0.0f;
  float _Time = 0.0f;
  bool isGameStarted = false;

 protected:
  // The minutes and seconds just shown, for the class's own record of them.
  virtual void Shown(float shownMinutes, float shownSeconds) = 0;
  virtual void Finished() {}
};

}  // namespace stunt
