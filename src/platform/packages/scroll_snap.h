#pragma once

#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/packages/int_event_list.h"

namespace stunt {

// A horizontal strip of panels that snaps one panel per step. The panels are
// the children of `content` (the strip's own object when unset), in hierarchy
// order. The current panel sits at x 0 and the others `spacing` apart on
// either side; with wrapAround the strip is a ring, so the panels are laid out
// around the current one and stepping past either end comes round again,
// without it the strip stops at its ends.
//
// The pointer is a fixed place on the strip, `pointerX` from where the current
// panel sits; the panel under it has its Image coloured highlightColor and
// every other panel normalColor (opaque black unless set), so a reader can
// find the panel at the pointer by its colour alone. Panels without an Image
// are laid out but not coloured. A panel's x is its UiRect's x when it has
// one, else its local position's x.
class ScrollSnap : public Component {
 public:
  const ClassBindings* GetBindings() const override;
  void OnEnable() override;

  void Next();
  void Previous();
  // An index outside the strip is an error line and changes nothing.
  void GoTo(int index);
  // Lays out and colours the panels again (after panels were added or removed).
  void Refresh();

  int CurrentIndex() const { return current_; }
  int PanelCount() const;
  GameObject* Panel(int index) const;  // null when out of range
  // The index of the panel under the pointer; -1 when the pointer is past an
  // end of a strip that does not wrap, or there are no panels.
  int PanelAtPointer() const;

  bool wrapAround = true;
  float spacing = 300.0f;
  float pointerX = 0.0f;
  Color highlightColor = Color::White();
  Color normalColor = Color::Black();
  Ref<GameObject> content;
  // Hears the new current index after each step that moved the strip.
  IntEventList onChanged;

 private:
  void Step(int delta);
  void MoveTo(int index);
  GameObject* Content() const;
  // Panel offset from the current one, in panels.
  int Offset(int index) const;

  int current_ = 0;
};

}  // namespace stunt
