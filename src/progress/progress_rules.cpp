/*
 * Reads and writes level progress and the ad-break counter straight through the preference store,
 * keeping no state of its own. Both unlock paths raise the stored progress by at most one per call
 * and stop at 48.
 */
#include "progress/progress_rules.h"

#include "platform/device/pref_store.h"
#include "progress/pref_keys.h"

namespace stunt {

const char* ProgressRules::ProgressKey(int mode) {
  return mode == 0 ? PrefKeys::LevelsCompleted : PrefKeys::LevelsCompleted2;
}

int ProgressRules::Progress(int mode) { return PrefStore::GetInt(ProgressKey(mode)); }

bool ProgressRules::UnlockAfterLevel(int mode, bool respectDummyLevel) {
  if (respectDummyLevel && PrefStore::GetInt(PrefKeys::DummyLevel) != 0) return false;
  const int completed = Progress(mode);
  const int level = PrefStore::GetInt(PrefKeys::SelectedLevelNumber);
  // With progress 5 only level 6 passes; winning level 3 again changes nothing. 47 is the last
  // value that may still rise.
  if (level != completed + 1 || completed > kMaxProgress - 1) return false;
  PrefStore::SetInt(ProgressKey(mode), completed + 1);
  return true;
}

bool ProgressRules::GrantLevelUnlock() {
  const int mode = PrefStore::GetInt(PrefKeys::Mode);
  const int completed = Progress(mode);
  if (completed >= kMaxProgress) return false;
  PrefStore::SetInt(ProgressKey(mode), completed + 1);
  return true;
}

bool ProgressRules::AdBreakCounter(const Action& adBreak) {
  switch (PrefStore::GetInt(PrefKeys::AdsCounter)) {
    case 0:
      // Starting from 0, the break runs on the first call, then on every third one.
      RunAction(adBreak);
      PrefStore::SetInt(PrefKeys::AdsCounter, 1);
      return true;
    case 1:
      PrefStore::SetInt(PrefKeys::AdsCounter, 2);
      return false;
    case 2:
      PrefStore::SetInt(PrefKeys::AdsCounter, 0);
      return false;
    default:
      return false;
  }
}

}  // namespace stunt
