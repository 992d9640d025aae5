#pragma once

#include <optional>
#include <string>

#include "platform/engine/action.h"
#include "platform/engine/ref.h"
#include "platform/ui/ui_rect.h"

namespace stunt {

class Button;
class Component;
class Engine;
class GameObject;
class Image;
class Slider;
class Text;

// Shorthand for laying out UI objects in scene data: every element gets a
// rectangle on the 1920 x 1080 reference canvas; hierarchy order is draw order.
class UiBuilder {
 public:
  explicit UiBuilder(Engine& engine) : engine_(engine) {}

  struct Rect {
    float x = 0;
    float y = 0;
    float width = 100;
    float height = 100;
    UiAnchor anchor = UiAnchor::Center;
  };

  GameObject* Canvas(const std::string& name);
  GameObject* Panel(GameObject* parent, const std::string& name, Rect rect, bool active = true);
  Text* Label(GameObject* parent, const std::string& name, const std::string& text, Rect rect);
  Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Rect rect);
  Slider* Bar(GameObject* parent, const std::string& name, float min, float max, float value, Rect rect);
  // A button whose click calls target.operation(argument) through the class's bindings.
  Button* ButtonTo(GameObject* parent, const std::string& name, const std::string& label, Rect rect,
                   Ref<Component> target, const std::string& operation, std::optional<int> argument = {});
  // The same, with `first` run before the operation: a click logger hears of the
  // press while the panels still stand as the player saw them.
  Button* ButtonTo(GameObject* parent, const std::string& name, const std::string& label, Rect rect, Action first,
                   Ref<Component> target, const std::string& operation, std::optional<int> argument = {});

 private:
  GameObject* Element(GameObject* parent, const std::string& name, Rect rect);
  Engine& engine_;
};

}  // namespace stunt
