/*
 * Keeps one manager alive across scene loads and switches its backdrop on when the ads facade
 * exists. Awake decides which instance stays and marks the other, and the later callbacks read
 * that mark before they touch the backdrop.
 */
#include "ad_policy/banner_bg_manager.h"

#include "ad_policy/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reset_registry.h"

namespace stunt {

Ref<BannerBGManager> BannerBGManager::instance;

namespace {
const bool kResetInstance = ResetRegistry::Add([] { BannerBGManager::instance.Reset(); });
}  // namespace

const ClassBindings* BannerBGManager::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("BannerBGManager")
                                            .Op("UpdateVisibility", &BannerBGManager::UpdateVisibility)
                                            .Field("backdrop", &BannerBGManager::backdrop);
  return &bindings;
}

void BannerBGManager::Awake() {
  if (instance && instance.Get() != this) {
    // OnEnable and Start check this mark, so they do nothing if they still run on the object being
    // destroyed.
    duplicate_ = true;
    engine().Destroy(gameObject());
    return;
  }
  instance = this;
  engine().DontDestroyOnLoad(gameObject());
}

void BannerBGManager::OnEnable() {
  if (!duplicate_) UpdateVisibility();
}

void BannerBGManager::Start() {
  if (!duplicate_) UpdateVisibility();
}

void BannerBGManager::OnDestroy() {
  // A duplicate being destroyed must not unregister the surviving manager.
  if (instance.Get() == this) instance.Reset();
}

void BannerBGManager::UpdateVisibility() {
  if (!AdsManager::Instance) return;
  if (GameObject* shown = backdrop.Get()) shown->SetActive(true);
}

}  // namespace stunt
