#pragma once

#include "platform/engine/action.h"

namespace stunt {

// The rules on the player's keys that several screens share. Every caller uses
// these; none re-implements them.
class ProgressRules {
 public:
  static constexpr int kMaxProgress = 48;

  // The progress key of a mode: "LevelsCompleted" for 0, "LevelsCompleted2" otherwise.
  static const char* ProgressKey(int mode);
  static int Progress(int mode);

  // A level of `mode` was won (respectDummyLevel = true) or skipped by video
  // (false): progress C becomes C + 1 only when "selectedLevelNumber" is C + 1,
  // C is at most 47 and, for a win, "dummy_level" is 0. Returns whether it rose.
  static bool UnlockAfterLevel(int mode, bool respectDummyLevel);
  // The deferred level-unlock grant: +1 on the current mode's progress while below 48.
  static bool GrantLevelUnlock();

  // The ad-break counter on "ads_counter": 0 → run the break and store 1;
  // 1 → 2; 2 → 0; any other value does nothing. Returns whether the break ran.
  static bool AdBreakCounter(const Action& adBreak);
};

}  // namespace stunt
