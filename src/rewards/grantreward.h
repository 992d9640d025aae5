#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"

namespace stunt {

// The deferred grant of pending rewards. Every rewarded-video offer raises a
// process-wide flag before it asks for the video and its reward callback
// lowers it; when this component first becomes active it pays, once, every
// reward whose flag is still raised, lowering the flag first. In "Main Menu
// New" it serves the menu's coin video, level trial and vehicle unlock video;
// in any other scene the gameplay's doubling, skip-level and vehicle-offer
// videos. A callback that arrives after the grant finds its flag lowered and
// pays nothing, so a video never pays twice.
class grantreward : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Start() override;

 private:
  void GrantMenuRewards();
  void GrantGameplayRewards();
};

}  // namespace stunt
