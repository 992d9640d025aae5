#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/vector3.h"

namespace stunt {

// The chosen button's emphasis on the older mode screen: the object swells and
// shrinks around its own scale while the component is enabled, and rests at
// that scale when it is disabled.
class BubbleFast : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  float amplitude = 0.08f;  // share of the rest scale
  float frequency = 2.0f;   // pulses per second of game time

 private:
  Vector3 restScale_;
  double elapsed_ = 0.0;
};

}  // namespace stunt
