/*
 * Keeps the index of the current panel and derives each panel's place and colour from it. Next and
 * Previous go through Step, which wraps or stops at the ends, while GoTo checks its index; both
 * hand a valid index to MoveTo. MoveTo stores it, lays out the strip with Refresh and only then
 * tells the listeners. The panels are read from the hierarchy on each call, so Refresh has to run
 * after children change.
 */
#include "platform/packages/scroll_snap.h"

#include <cmath>
#include <string>

#include "platform/engine/bindings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace stunt {

namespace {

int Wrap(int index, int count) {
  // The remainder takes the sign of the index: -1 % 5 is -1, which becomes 4. The count must not
  // be 0.
  const int wrapped = index % count;
  return wrapped < 0 ? wrapped + count : wrapped;
}

void PlaceAt(GameObject& panel, float x) {
  if (auto* rect = panel.GetComponent<UiRect>()) {
    rect->x = x;
    return;
  }
  Vector3 position = panel.transform().LocalPosition();
  position.x = x;
  panel.transform().SetLocalPosition(position);
}

}  // namespace

const ClassBindings* ScrollSnap::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("ScrollSnap")
          .Op("Next", &ScrollSnap::Next)
          .Op("Previous", &ScrollSnap::Previous)
          .Op("GoTo", &ScrollSnap::GoTo)
          .Op("Refresh", &ScrollSnap::Refresh)
          .Field("wrapAround", &ScrollSnap::wrapAround)
          .Field("spacing", &ScrollSnap::spacing)
          .Field("pointerX", &ScrollSnap::pointerX)
          .Field("content", &ScrollSnap::content)
          .FieldGetter("current", [](Component& c) { return FieldValue(static_cast<ScrollSnap&>(c).CurrentIndex()); })
          .FieldGetter("atPointer",
                       [](Component& c) { return FieldValue(static_cast<ScrollSnap&>(c).PanelAtPointer()); });
  return &bindings;
}

void ScrollSnap::OnEnable() { Refresh(); }

void ScrollSnap::Next() { Step(1); }
void ScrollSnap::Previous() { Step(-1); }

void ScrollSnap::GoTo(int index) {
  const int count = PanelCount();
  if (index < 0 || index >= count) {
    Log::Error("ScrollSnap on '" + gameObject()->name() + "': no panel " + std::to_string(index) + " among " +
               std::to_string(count));
    return;
  }
  MoveTo(index);
}

void ScrollSnap::Step(int delta) {
  const int count = PanelCount();
  if (count == 0) {
    Log::Error("ScrollSnap on '" + gameObject()->name() + "': no panels to move through");
    return;
  }
  int target = current_ + delta;
  if (wrapAround) {
    target = Wrap(target, count);
  } else if (target < 0 || target >= count) {
    return;
  }
  MoveTo(target);
}

void ScrollSnap::MoveTo(int index) {
  // Going to the current panel lays the strip out again but sends no event, as does stepping round
  // a ring of one panel.
  const bool moved = index != current_;
  current_ = index;
  Refresh();
  if (moved) onChanged.Invoke(current_);
}

void ScrollSnap::Refresh() {
  const int count = PanelCount();
  if (count == 0) {
    current_ = 0;
    return;
  }
  // Removed panels can leave the index past the end. It is pulled back before Offset and
  // PanelAtPointer use it, without an onChanged event.
  if (current_ >= count) current_ = count - 1;
  const int atPointer = PanelAtPointer();
  for (int i = 0; i < count; ++i) {
    GameObject* panel = Panel(i);
    PlaceAt(*panel, static_cast<float>(Offset(i)) * spacing);
    if (auto* image = panel->GetComponent<Image>()) image->color = i == atPointer ? highlightColor : normalColor;
  }
}

int ScrollSnap::PanelCount() const {
  const GameObject* holder = Content();
  return holder ? holder->ChildCount() : 0;
}

GameObject* ScrollSnap::Panel(int index) const {
  if (index < 0 || index >= PanelCount()) return nullptr;
  return Content()->transform().Children()[static_cast<size_t>(index)]->gameObject();
}

int ScrollSnap::PanelAtPointer() const {
  const int count = PanelCount();
  if (count == 0) return -1;
  // With no usable spacing or pointer, the current panel is the one shown.
  if (!(spacing > 0.0f) || !std::isfinite(pointerX)) return current_;
  // Rounds to the nearest panel. With spacing 300, pointerX 600 is two panels on; from panel 4 of
  // a ring of five that is index 6, which wraps to 1.
  const int index = current_ + static_cast<int>(std::lround(pointerX / spacing));
  if (wrapAround) return Wrap(index, count);
  return index >= 0 && index < count ? index : -1;
}

int ScrollSnap::Offset(int index) const {
  const int offset = index - current_;
  if (!wrapAround) return offset;
  // On a ring, lay the panels out as evenly as they go on both sides.
  const int count = PanelCount();
  // Moves the offsets into the range that starts at -(count / 2). With five panels and panel 0
  // current, panel 4 has offset 4: Wrap(4 + 2, 5) - 2 = -1, just left of the current one. With
  // four panels the range is -2 to 1, so the extra panel goes on the left.
  const int lowest = -(count / 2);
  return Wrap(offset - lowest, count) + lowest;
}

// Generation 0 means content was not set. A reference that was set but whose object is gone gives
// null, so the strip counts no panels and does not fall back to its own object.
GameObject* ScrollSnap::Content() const { return content.RawGeneration() == 0 ? gameObject() : content.Get(); }

}  // namespace stunt
