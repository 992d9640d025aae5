/*
 * Stores the configured screen name in the player's preferences on each enable; nothing here
 * clears it on disable, so it stays until the next write.
 */
#include "analytics/setscreen_name_only.h"

#include "platform/device/pref_store.h"
#include "platform/engine/bindings.h"
#include "progress/pref_keys.h"

namespace stunt {

const ClassBindings* setscreen_name_only::GetBindings() const {
  static const ClassBindings bindings =
      ClassBindings("setscreen_name_only").Field("_ScreenName", &setscreen_name_only::_ScreenName);
  return &bindings;
}

void setscreen_name_only::OnEnable() { PrefStore::SetString(PrefKeys::ScreenNameForInter, _ScreenName); }

}  // namespace stunt
