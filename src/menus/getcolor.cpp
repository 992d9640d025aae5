/*
 * Looks up the Image on its own object each frame and logs its colour as text, so an image added,
 * removed or recoloured shows from the next update.
 */
#include "menus/getcolor.h"

#include <cstdio>

#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/image.h"

namespace stunt {

const ClassBindings* getcolor::GetBindings() const {
  static const ClassBindings bindings("getcolor");
  return &bindings;
}

// Each channel gets three decimals, so 0.5 is written as 0.500.
std::string getcolor::ColorText(const Color& color) {
  char buffer[64];
  const int length =
      std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(color.r),
                    static_cast<double>(color.g), static_cast<double>(color.b), static_cast<double>(color.a));
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

void getcolor::Update() {
  const Image* image = gameObject()->GetComponent<Image>();
  if (!image) return;
  Log::Info("color " + ColorText(image->color));
}

}  // namespace stunt
