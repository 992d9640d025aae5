/*
 * Binds the five layout fields by name. The table is a function-local static, built on the first
 * call and shared by every UiRect, so the returned pointer stays valid afterwards.
 */
#include "platform/ui/ui_rect.h"

#include "platform/engine/bindings.h"

namespace stunt {

const ClassBindings* UiRect::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("UiRect")
                                            .Field("x", &UiRect::x)
                                            .Field("y", &UiRect::y)
                                            .Field("width", &UiRect::width)
                                            .Field("height", &UiRect::height)
                                            .Field("anchor", &UiRect::anchor);
  return &bindings;
}

}  // namespace stunt
