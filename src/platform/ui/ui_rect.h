#pragma once

#include "platform/engine/component.h"

namespace stunt {

// Where a rectangle's anchored position is measured from, inside its parent.
enum class UiAnchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight, Stretch };

// Layout of a UI element on the reference canvas, for a front-end to draw from.
// Plain data: nothing here moves or resizes by itself.
class UiRect : public Component {
 public:
  static constexpr float kReferenceWidth = 1920.0f;
  static constexpr float kReferenceHeight = 1080.0f;

  const ClassBindings* GetBindings() const override;

  float x = 0.0f;  // anchored position, reference pixels, y up
  float y = 0.0f;
  float width = 100.0f;
  float height = 100.0f;
  UiAnchor anchor = UiAnchor::Center;
};

}  // namespace stunt
