#pragma once

#include <string>

#include "platform/engine/component.h"

namespace stunt {

// One clip played on its object. It runs on game time while the component is
// active and enabled, and stops by itself after `length` seconds unless it loops.
class Animation : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  // From the start, also when it is already playing.
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Seconds into the clip; 0 while stopped.
  double time() const { return time_; }

  void Update() override;

  std::string clipName;
  double length = 1.0;
  bool loop = false;

 private:
  bool playing_ = false;
  double time_ = 0.0;
};

}  // namespace stunt
