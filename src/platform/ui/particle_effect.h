#pragma once

#include "platform/engine/component.h"

namespace stunt {

// A particle burst or stream (nitro, fireworks, confetti). It plays on game time
// while its object is active; a positive duration ends it unless it loops.
class ParticleEffect : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  // From the start, also when it is already playing; ignored while inactive.
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  double elapsed() const { return elapsed_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  double duration = 0.0;  // 0: until stopped
  bool loop = false;
  bool playOnAwake = true;  // plays each time it becomes active

 private:
  bool playing_ = false;
  double elapsed_ = 0.0;
};

}  // namespace stunt
