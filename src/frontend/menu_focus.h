#pragma once

#include <string>

#include "frontend/ui_painter.h"
#include "platform/engine/ref.h"

struct ImDrawList;

namespace stunt {

class Button;

// The button chosen from the keyboard or a pad: the arrows (the pad's D-pad)
// move to the nearest pressable button drawn in that direction, return (the
// pad's A) presses it. Only while no car is being driven; a chosen button
// wears a ring.
class MenuFocus {
 public:
  enum class Direction { Up, Down, Left, Right };

  // Moves the choice; the first move picks the pressable button nearest the
  // middle of the screen.
  void Move(const UiPainter& ui, Direction direction);
  // The chosen button while it is still drawn and can be pressed; null otherwise.
  Button* Chosen(const UiPainter& ui) const;
  void Clear() { chosen_ = {}; }
  // Draws the ring around the chosen button.
  void Paint(const UiPainter& ui, ImDrawList& draw) const;
  // "focus PATH" when a button is chosen, for the draw log.
  std::string DrawLog(const UiPainter& ui) const;

 private:
  const UiPainter::Widget* Find(const UiPainter& ui) const;

  Ref<Button> chosen_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace stunt
