/*
 * Binds the label's string and font size by name; its colour is not bound.
 */
#include "platform/ui/text.h"

#include "platform/engine/bindings.h"

namespace stunt {

const ClassBindings* Text::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("Text").Field("text", &Text::text).Field("fontSize", &Text::fontSize);
  return &bindings;
}

}  // namespace stunt
