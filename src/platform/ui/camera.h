#pragma once

#include "platform/engine/color.h"
#include "platform/engine/component.h"

namespace stunt {

// A view into the scene. The follow rig moves its transform; the nitro widens its field of view.
class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  const ClassBindings* GetBindings() const override;

  // The enabled camera on the first active object tagged "MainCamera" of the
  // current engine; null when there is none.
  static Camera* Main();

  float fieldOfView = 60.0f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.0f;
  Color backgroundColor = Color::Black();
};

}  // namespace stunt
