/*
 * Exposes the picture to bindings and keeps its fill amount within 0 to 1: 1.5 is stored as 1 and
 * -0.2 as 0.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

const ClassBindings* Image::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Image")
          .FieldGetter("fillAmount", [](Component& c) { return FieldValue(static_cast<Image&>(c).fillAmount()); })
          .Field("sprite", &Image::sprite)
          .FieldGetter("enabled", [](Component& c) { return FieldValue(c.enabled()); });
  return &bindings;
}

void Image::SetFillAmount(float amount) {
  // Tested before the clamp, which would pass NaN through and store it.
  if (std::isnan(amount)) {
    Log::Error("Image on '" + gameObject()->name() + "': fill amount is not a number; kept");
    return;
  }
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace stunt
