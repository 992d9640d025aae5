/*
 * Finds the main camera by tag in the current engine, searching anew on each call instead of
 * caching a pointer.
 */
#include "platform/ui/camera.h"

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"

namespace stunt {

const ClassBindings* Camera::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Camera")
          .FieldGetter("enabled", [](Component& c) { return FieldValue(c.enabled()); })
          .Field("fieldOfView", &Camera::fieldOfView)
          .Field("orthographic", &Camera::orthographic);
  return &bindings;
}

Camera* Camera::Main() {
  const Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  for (const GameObject* object : engine->FindGameObjectsWithTag(kMainCameraTag)) {
    Camera* camera = object->GetComponent<Camera>();
    // A tagged object with no camera, or with a disabled one, is passed over and the search goes
    // on to the next.
    if (camera && camera->enabled()) return camera;
  }
  return nullptr;
}

}  // namespace stunt
