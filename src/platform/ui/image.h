#pragma once

#include <string>

#include "platform/engine/color.h"
#include "platform/engine/component.h"

namespace stunt {

// A picture, optionally filled only in part (timer rings, progress fills).
// Shown while the component is enabled on an active object.
class Image : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1

  Color color = Color::White();
  std::string sprite;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace stunt
