/*
 * Lets the player pick a button without a mouse, working from the widgets the painter has drawn.
 * The choice is kept as a reference to the button, and Find looks it up afresh among the pressable
 * widgets each time, so Chosen, Paint and DrawLog agree on whether it still counts. Move is the
 * only method here that changes it.
 */
#include "frontend/menu_focus.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frontend/paint_style.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"

namespace stunt {
namespace {

struct Point {
  float x, y;
};

Point Centre(const UiPainter::Box& b) { return {(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f}; }

// A button the player could press now: drawn, pressable and not under a panel
// or another button (the widget the mouse would reach at its middle).
std::vector<const UiPainter::Widget*> Pressable(const UiPainter& ui) {
  std::vector<const UiPainter::Widget*> found;
  for (const UiPainter::Widget& w : ui.Widgets()) {
    const Button* button = w.button.Get();
    if (w.kind != UiPainter::Kind::Button || !button || !button->IsClickable()) continue;
    const Point c = Centre(w.box);
    const UiPainter::Widget* top = ui.At(c.x, c.y);
    // Compares buttons rather than widgets, so another widget at that point belonging to the same
    // button does not rule it out.
    if (top && top->button.Get() == button) found.push_back(&w);
  }
  return found;
}

}  // namespace

// Null when the button is gone, covered or not clickable just now. The choice itself is left as it
// was, so it counts again if the button becomes pressable later.
const UiPainter::Widget* MenuFocus::Find(const UiPainter& ui) const {
  const Button* chosen = chosen_.Get();
  if (!chosen) return nullptr;
  for (const UiPainter::Widget* w : Pressable(ui)) {
    if (w->button.Get() == chosen) return w;
  }
  return nullptr;
}

Button* MenuFocus::Chosen(const UiPainter& ui) const {
  const UiPainter::Widget* w = Find(ui);
  return w ? w->button.Get() : nullptr;
}

// With nothing pressable the choice is dropped. With no usable choice the direction is ignored and
// the move only picks a starting button.
void MenuFocus::Move(const UiPainter& ui, Direction direction) {
  const std::vector<const UiPainter::Widget*> all = Pressable(ui);
  if (all.empty()) {
    chosen_ = {};
    return;
  }
  const UiPainter::Widget* from = Find(ui);
  const UiPainter::Widget* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  if (!from) {
    // The first move: the button nearest the middle of what is drawn.
    UiPainter::Box span{1e9f, 1e9f, -1e9f, -1e9f};
    // The box starts inside out, so the first widget sets all four edges. Every widget counts, not
    // just buttons, and there is at least one because `all` is not empty.
    for (const UiPainter::Widget& w : ui.Widgets()) {
      span = {std::min(span.x0, w.box.x0), std::min(span.y0, w.box.y0), std::max(span.x1, w.box.x1),
              std::max(span.y1, w.box.y1)};
    }
    const Point mid = Centre(span);
    for (const UiPainter::Widget* w : all) {
      const Point c = Centre(w->box);
      const float d = std::hypot(c.x - mid.x, c.y - mid.y);
      if (d < bestScore) {
        bestScore = d;
        best = w;
      }
    }
  } else {
    // The nearest in the direction asked, a step aside counting double; none
    // that way keeps the choice.
    const Point at = Centre(from->box);
    // Moving right from (100, 100), a button at (160, 100) scores 60 and one at (130, 120) scores
    // 30 + 2 * 20 = 70, so the first wins though the second is less far along. On equal scores the
    // earlier in the list stays.
    for (const UiPainter::Widget* w : all) {
      if (w == from) continue;
      const Point c = Centre(w->box);
      float along = 0.0f;
      float aside = 0.0f;
      switch (direction) {
        case Direction::Up:
          along = at.y - c.y;
          aside = c.x - at.x;
          break;
        case Direction::Down:
          along = c.y - at.y;
          aside = c.x - at.x;
          break;
        case Direction::Left:
          along = at.x - c.x;
          aside = c.y - at.y;
          break;
        case Direction::Right:
          along = c.x - at.x;
          aside = c.y - at.y;
          break;
      }
      // Drops buttons behind or level with the current one; the margin of 1 keeps tiny differences
      // within a row from counting as up or down.
      if (along <= 1.0f) continue;
      const float score = along + 2.0f * std::fabs(aside);
      if (score < bestScore) {
        bestScore = score;
        best = w;
      }
    }
    if (!best) best = from;
  }
  chosen_ = best->button;
}

void MenuFocus::Paint(const UiPainter& ui, ImDrawList& draw) const {
  const UiPainter::Widget* w = Find(ui);
  if (!w) return;
  const float s = ui.Scale();
  const float grow = 6.0f * s;
  // The ring sits outside the button by a scaled margin. Its line never gets thinner than 2: at
  // scale 0.25 it would be 1.25.
  draw.AddRect({w->box.x0 - grow, w->box.y0 - grow}, {w->box.x1 + grow, w->box.y1 + grow},
               PaintStyle::Rgba(255, 214, 64, 1), 14.0f * s, 0, std::max(2.0f, 5.0f * s));
}

std::string MenuFocus::DrawLog(const UiPainter& ui) const {
  const UiPainter::Widget* w = Find(ui);
  const GameObject* object = w ? w->object.Get() : nullptr;
  if (!object) return {};
  std::string path = object->name();
  // Climbs to the root, putting each parent in front, which gives a path such as
  // "Canvas/Panel/Play".
  for (const GameObject* o = object->Parent(); o; o = o->Parent()) path = o->name() + "/" + path;
  return "focus " + path + "\n";
}

}  // namespace stunt
