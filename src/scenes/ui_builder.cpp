/*
 * Creates UI objects with their rectangles and components in one call each. The rectangle always
 * goes through Element, which makes the object under its parent and copies the values into a new
 * UiRect; the caller then adds its own component to that same object. Both ButtonTo forms meet in
 * the longer one, where the click listeners are added in running order. The returned pointers let
 * scene code set further properties on the new element.
 */
#include "scenes/ui_builder.h"

#include "platform/engine/bindings.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace stunt {

GameObject* UiBuilder::Element(GameObject* parent, const std::string& name, Rect rect) {
  GameObject* o = engine_.CreateObject(name, parent);
  auto* r = o->AddComponent<UiRect>();
  r->x = rect.x;
  r->y = rect.y;
  r->width = rect.width;
  r->height = rect.height;
  r->anchor = rect.anchor;
  return o;
}

GameObject* UiBuilder::Canvas(const std::string& name) {
  return Element(nullptr, name, {0, 0, UiRect::kReferenceWidth, UiRect::kReferenceHeight, UiAnchor::Stretch});
}

GameObject* UiBuilder::Panel(GameObject* parent, const std::string& name, Rect rect, bool active) {
  GameObject* o = Element(parent, name, rect);
  o->SetActive(active);
  return o;
}

Text* UiBuilder::Label(GameObject* parent, const std::string& name, const std::string& text, Rect rect) {
  auto* t = Element(parent, name, rect)->AddComponent<Text>();
  t->text = text;
  return t;
}

Image* UiBuilder::Picture(GameObject* parent, const std::string& name, const std::string& sprite, Rect rect) {
  auto* i = Element(parent, name, rect)->AddComponent<Image>();
  i->sprite = sprite;
  return i;
}

Slider* UiBuilder::Bar(GameObject* parent, const std::string& name, float min, float max, float value, Rect rect) {
  auto* s = Element(parent, name, rect)->AddComponent<Slider>();
  s->SetMinValue(min);
  s->SetMaxValue(max);
  // The value goes in last, once its range is known, and without a notification, since nobody has
  // moved the bar yet.
  s->SetValueWithoutNotify(value);
  return s;
}

Button* UiBuilder::ButtonTo(GameObject* parent, const std::string& name, const std::string& label, Rect rect,
                            Ref<Component> target, const std::string& operation, std::optional<int> argument) {
  // The empty Action tests false in the longer form, so the click runs the bound operation alone.
  return ButtonTo(parent, name, label, rect, Action(), std::move(target), operation, argument);
}

Button* UiBuilder::ButtonTo(GameObject* parent, const std::string& name, const std::string& label, Rect rect,
                            Action first, Ref<Component> target, const std::string& operation,
                            std::optional<int> argument) {
  GameObject* o = Element(parent, name, rect);
  auto* b = o->AddComponent<Button>();
  if (first) b->onClick.AddListener(std::move(first));
  b->onClick.AddListener(BoundCall(std::move(target), operation, argument));
  // The caption shares the button's object and rectangle; an empty label leaves the button with no
  // Text component.
  if (!label.empty()) {
    auto* t = o->AddComponent<Text>();
    t->text = label;
  }
  return b;
}

}  // namespace stunt
