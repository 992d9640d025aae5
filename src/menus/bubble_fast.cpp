#include "menus/bubble_fast.h"

#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"

namespace stunt {

const ClassBindings* BubbleFast::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("BubbleFast").Field("amplitude", &BubbleFast::amplitude).Field("frequency", &BubbleFast::frequency);
  return &bindings;
}

void BubbleFast::OnEnable() {
  // Disabling puts the rest scale back, so the scale found here is the rest scale.
  restScale_ = transform().LocalScale();
  elapsed_ = 0.0;
}

void BubbleFast::OnDisable() { transform().SetLocalScale(restScale_); }

void BubbleFast::Update() {
  elapsed_ += engine().clock().DeltaTime();
  const double phase = 2.0 * std::numbers::pi * static_cast<double>(frequency) * elapsed_;
  const float factor = 1.0f + amplitude * static_cast<float>(std::sin(phase));
  transform().SetLocalScale(restScale_ * factor);
}

}  // namespace stunt
