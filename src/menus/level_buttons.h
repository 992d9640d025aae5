#pragma once

#include <string>
#include <vector>

#include "platform/engine/ref.h"

namespace stunt {

class Button;
class GameObject;

// The level buttons of one mode on the menu's level panel, and the arrows over
// their sets of eight. Element k of a list is the button of level k + 1; its
// children by index: 0 the lock cover (its own child 0 shows on every button),
// 1 the next-level mark, 2 and 4 the completed marks, 3 the selection highlight.
class LevelButtons {
 public:
  static constexpr int kLevelsPerSet = 8;
  static constexpr int kLastSet = 6;
  // The buttons of one mode's list: seven sets of eight.
  static constexpr int kLevelsPerList = kLevelsPerSet * (kLastSet + 1);

  // The lock display for progress C: levels 1..C completed, level C + 1 open,
  // marked and highlighted, the rest as the scene has them. A list shorter than
  // C + 1 shows what it holds and logs one error naming `listName`.
  static void ShowProgress(const std::vector<Ref<Button>>& list, int progress, const std::string& listName);

  // The set that holds the next level for progress C: 0 below 8, ..., 6 from 48 on.
  static int SetForProgress(int progress);
  // Clamps the set number to 0..6, shows the arrows that lead somewhere and only
  // the current set object; returns the clamped number.
  static int RefreshArrows(int setNo, const Ref<GameObject>& left, const Ref<GameObject>& right,
                           const std::vector<Ref<GameObject>>& sets);

  // Highlights the button of `level` (1-based), clears the highlight of every
  // other open button (k <= progress) and returns the highlight; null when the
  // list has no such button.
  static GameObject* Highlight(const std::vector<Ref<Button>>& list, int level, int progress);
  // Clears the highlight of every open button (k <= progress).
  static void ClearHighlights(const std::vector<Ref<Button>>& list, int progress);
  // Hides the completed mark (child 2) of every button and stops its animation.
  static void StopMarks(const std::vector<Ref<Button>>& list);

  static GameObject* ButtonObject(const std::vector<Ref<Button>>& list, int index);
};

}  // namespace stunt
