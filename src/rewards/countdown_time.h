#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

// The 4-second countdown of a level-result panel, shown on the Text of its own
// object. It starts over each time the panel appears and counts in game time;
// when it runs out it starts the panel's video offer by itself (the doubling
// video on the win panel, the revive video on the fail panel) unless the
// player has closed the ads offer before ("closeadspanel" = 1).
// disableTimer stops it where it is.
class CountdownTime : public Component {
 public:
  static constexpr float kSeconds = 4.0f;

  // The newest countdown to have become active.
  static Ref<CountdownTime> instance;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void disableTimer();

  float totalTime = kSeconds;
  float currentTime = 0.0f;
  bool timer_start = false;
  bool isFailPanel = false;
  bool isWinPanel = false;

 private:
  void StartOffer();
  void ShowSeconds();
};

}  // namespace stunt
