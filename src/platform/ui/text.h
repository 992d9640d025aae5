#pragma once

#include <string>

#include "platform/engine/color.h"
#include "platform/engine/component.h"

namespace stunt {

// A label. The game writes its string; the front-end draws it and scripts read it back.
class Text : public Component {
 public:
  const ClassBindings* GetBindings() const override;

  std::string text;
  Color color = Color::Black();
  int fontSize = 14;
};

}  // namespace stunt
