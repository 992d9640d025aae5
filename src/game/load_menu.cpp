/*
 * Zeroes stored flags at scene start, then shows either the loading panel or the privacy panel
 * according to the stored acceptance. Both buttons of the notice end in the same panel switch, but
 * just one of them records the acceptance.
 */
#include "game/load_menu.h"

#include "platform/device/pref_store.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reset_registry.h"
#include "progress/pref_keys.h"

namespace stunt {

Ref<LoadMenu> LoadMenu::instance;

namespace {
const bool kResetInstance = ResetRegistry::Add([] { LoadMenu::instance.Reset(); });
}  // namespace

const ClassBindings* LoadMenu::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("LoadMenu")
                                            .Op("Accept_policy", &LoadMenu::Accept_policy)
                                            .Op("cross", &LoadMenu::cross)
                                            .Field("privacy_panel", &LoadMenu::privacy_panel)
                                            .Field("loading_panel", &LoadMenu::loading_panel);
  return &bindings;
}

void LoadMenu::Awake() { instance = this; }

void LoadMenu::OnDestroy() {
  // If another instance has already taken over in its own Awake, the reference is left alone.
  if (instance.Get() == this) instance.Reset();
}

void LoadMenu::Start() {
  for (const char* key : {PrefKeys::FromNext, PrefKeys::DummyLevel, PrefKeys::UseDummyCar, PrefKeys::UseFlooringId,
                          PrefKeys::ShowAdsHere, PrefKeys::AdsCounter}) {
    PrefStore::SetInt(key, 0);
  }
  ShowLoadingPanel(PrefStore::GetInt(PrefKeys::PrivacyAccepted) == 1);
}

void LoadMenu::Accept_policy() {
  PrefStore::SetInt(PrefKeys::PrivacyAccepted, 1);
  ShowLoadingPanel(true);
}

// Moves on to loading without storing acceptance, so a later Start shows the notice again while
// the stored value is not 1.
void LoadMenu::cross() { ShowLoadingPanel(true); }

void LoadMenu::ShowLoadingPanel(bool loadingOn) {
  if (GameObject* panel = loading_panel.Get()) panel->SetActive(loadingOn);
  if (GameObject* panel = privacy_panel.Get()) panel->SetActive(!loadingOn);
}

}  // namespace stunt
