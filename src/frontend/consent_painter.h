#pragma once

#include <imgui.h>

#include <string>

#include "frontend/ui_painter.h"

namespace stunt {

class RectFiller;

// The consent form the simulated consent SDK holds up: a dimmed window with a
// card asking for consent and two buttons whose clicks answer the form
// through the sim.
class ConsentPainter {
 public:
  void SetFiller(RectFiller* filler) { filler_ = filler; }
  void SetFont(ImFont* font) { font_ = font; }
  // True when the form is up (it takes every click).
  bool Paint(ImDrawList& draw, int width, int height, float scale);
  // A click the form takes: true while the form is up.
  bool Click(float x, float y);
  // The form and its buttons drawn in the last frame, as draw-log lines.
  const std::string& DrawLog() const { return log_; }

 private:
  void Label(ImDrawList& draw, const std::string& text, ImVec2 centre, float size, ImU32 colour, float wrap = 0.0f);
  void PaintButton(ImDrawList& draw, const UiPainter::Box& box, const char* text, ImU32 colour, float scale);

  RectFiller* filler_ = nullptr;
  ImFont* font_ = nullptr;
  bool up_ = false;
  UiPainter::Box consent_;
  UiPainter::Box deny_;
  std::string log_;
};

}  // namespace stunt
