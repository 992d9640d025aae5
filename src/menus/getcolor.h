#pragma once

#include <string>

#include "platform/engine/color.h"
#include "platform/engine/component.h"

namespace stunt {

// Diagnostics: writes the colour of the image on its object every frame,
// as "color RGBA(1.000, 0.500, 0.000, 1.000)".
class getcolor : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void Update() override;

  static std::string ColorText(const Color& color);
};

}  // namespace stunt
