/*
 * Sets the state of level buttons by switching their child objects on and off by position.
 * Progress counts from 0 and opens the buttons up to and including that index; levels count from
 * 1, so level 3 is button 2. ButtonObject turns an index into an object, and LastOpenIndex bounds
 * the loops that work on open buttons.
 */
#include "menus/level_buttons.h"

#include <algorithm>

#include "menus/ui_switch.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"

namespace stunt {
namespace {

// Child positions under each level button; they must match the order of the children in the scene.
constexpr int kLockCover = 0;
constexpr int kNextMark = 1;
constexpr int kCompletedMark = 2;
constexpr int kHighlight = 3;
constexpr int kCompletedMark2 = 4;

// Index of the last button the loops may touch for progress C.
int LastOpenIndex(const std::vector<Ref<Button>>& list, int progress) {
  // With 10 buttons, progress 12 gives 9; an empty list gives at most -1, so the loops run zero
  // times.
  return std::min(progress, static_cast<int>(list.size()) - 1);
}

}  // namespace

GameObject* LevelButtons::ButtonObject(const std::vector<Ref<Button>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  Button* button = list[static_cast<size_t>(index)].Get();
  return button ? button->gameObject() : nullptr;
}

void LevelButtons::ShowProgress(const std::vector<Ref<Button>>& list, int progress, const std::string& listName) {
  // A short list is reported, then the buttons that exist are still set.
  if (progress >= static_cast<int>(list.size())) {
    Log::Error("MainMenu: " + listName + " has " + std::to_string(list.size()) + " level buttons, progress " +
               std::to_string(progress) + " needs " + std::to_string(progress + 1));
  }
  const int last = LastOpenIndex(list, progress);
  for (int k = 0; k <= last; ++k) {
    if (Button* button = list[static_cast<size_t>(k)].Get()) button->interactable = true;
    // Button k is first marked open, then the next round turns it into a completed one. At
    // progress 2, buttons 0 and 1 end completed and button 2 keeps the next mark and highlight.
    GameObject* open = ButtonObject(list, k);
    UiSwitch::SetChildShown(open, kLockCover, false);
    UiSwitch::SetChildShown(open, kNextMark, true);
    UiSwitch::SetChildShown(open, kHighlight, true);
    if (k == 0) continue;
    GameObject* done = ButtonObject(list, k - 1);
    UiSwitch::SetChildShown(done, kLockCover, false);
    UiSwitch::SetChildShown(done, kNextMark, false);
    UiSwitch::SetChildShown(done, kHighlight, false);
    UiSwitch::SetChildShown(done, kCompletedMark, true);
    UiSwitch::SetChildShown(done, kCompletedMark2, true);
  }
  for (int k = 0; k < static_cast<int>(list.size()); ++k) {
    UiSwitch::SetChildShown(UiSwitch::Child(ButtonObject(list, k), kLockCover), 0, true);
  }
}

// Integer division puts each run of kLevelsPerSet progress values in one set; values past the last
// set stay in it.
int LevelButtons::SetForProgress(int progress) { return std::clamp(progress / kLevelsPerSet, 0, kLastSet); }

int LevelButtons::RefreshArrows(int setNo, const Ref<GameObject>& left, const Ref<GameObject>& right,
                                const std::vector<Ref<GameObject>>& sets) {
  const int current = std::clamp(setNo, 0, kLastSet);
  UiSwitch::SetShown(left, current > 0);
  UiSwitch::SetShown(right, current < kLastSet);
  for (int s = 0; s < static_cast<int>(sets.size()); ++s)
    UiSwitch::SetShown(sets[static_cast<size_t>(s)], s == current);
  return current;
}

// Clears the other open buttons and lights the chosen one, whether or not progress has opened it.
GameObject* LevelButtons::Highlight(const std::vector<Ref<Button>>& list, int level, int progress) {
  GameObject* chosen = ButtonObject(list, level - 1);
  const int last = LastOpenIndex(list, progress);
  for (int k = 0; k <= last; ++k) {
    if (k != level - 1) UiSwitch::SetChildShown(ButtonObject(list, k), kHighlight, false);
  }
  GameObject* highlight = UiSwitch::Child(chosen, kHighlight);
  if (highlight) highlight->SetActive(true);
  return highlight;
}

void LevelButtons::ClearHighlights(const std::vector<Ref<Button>>& list, int progress) {
  const int last = LastOpenIndex(list, progress);
  for (int k = 0; k <= last; ++k) UiSwitch::SetChildShown(ButtonObject(list, k), kHighlight, false);
}

// Works on the whole list, regardless of progress.
void LevelButtons::StopMarks(const std::vector<Ref<Button>>& list) {
  for (int k = 0; k < static_cast<int>(list.size()); ++k) {
    GameObject* mark = UiSwitch::Child(ButtonObject(list, k), kCompletedMark);
    if (!mark) continue;
    mark->SetActive(false);
    if (Animation* animation = mark->GetComponent<Animation>()) animation->Stop();
  }
}

}  // namespace stunt
