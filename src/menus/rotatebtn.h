#pragma once

#include "platform/engine/component.h"
#include "platform/engine/turn_memo.h"

namespace stunt {

// Keeps a button spinning about its own z axis, in game time.
class rotatebtn : public Component {
 public:
  static constexpr float kDegreesPerSecond = 50.0f;

  const ClassBindings* GetBindings() const override;
  void Update() override;

 private:
  TurnMemo turn_;
};

}  // namespace stunt
