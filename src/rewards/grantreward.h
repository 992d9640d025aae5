#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"

namespace stunt {

// The deferred grant of owed rewards. A rewarded-video offer owes its reward
// from the moment the network reports it earned: the reward callback raises
// the offer's process-wide flag and, when its component is still live, pays
// and lowers it at once. When the callback's component has gone with its
// scene, the flag stays raised and this component pays it, exactly once: when
// it first becomes active and on any later frame (a reward reported after the
// scene changed). In "Main Menu New" it serves the menu's coin video, level
// trial and vehicle unlock video; in any other scene the gameplay's doubling,
// skip-level and vehicle-offer videos. A video closed early or failed raises
// no flag, so it is never paid.
class grantreward : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Start() override;
  void Update() override;

 private:
  void GrantOwed();
  void GrantMenuRewards();
  void GrantGameplayRewards();
};

}  // namespace stunt
