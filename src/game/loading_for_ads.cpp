/*
 * Drives a timed overlay with one counter, num, which Step raises on each repeat. OnEnable resets
 * the counter, the bar and both static flags before it starts the repeat, so a second showing
 * begins from zero. Step makes its one ad decision, later raises ad_show, and at the end stops
 * itself and schedules the hiding.
 */
#include "game/loading_for_ads.h"

#include "ad_policy/all_ads_controller.h"
#include "game/game_play_manager.h"
#include "game/scene_names.h"
#include "platform/device/pref_store.h"
#include "platform/engine/engine.h"
#include "platform/engine/number_format.h"
#include "platform/engine/reset_registry.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/pref_keys.h"

namespace stunt {

bool Loading_for_ads::adsshow = false;
bool Loading_for_ads::ad_show = false;

namespace {
// The flags are static and outlive an overlay, so the registry also gets a way to clear them.
const bool kResetFlags = ResetRegistry::Add([] {
  Loading_for_ads::adsshow = false;
  Loading_for_ads::ad_show = false;
});
}  // namespace

const ClassBindings* Loading_for_ads::GetBindings() const {
  static const ClassBindings bindings = ClassBindings("Loading_for_ads")
                                            .Op("hide_loading", &Loading_for_ads::hide_loading)
                                            .Op("hide_ads", &Loading_for_ads::hide_ads)
                                            .Op("Step", &Loading_for_ads::Step)
                                            .Field("num", &Loading_for_ads::num);
  return &bindings;
}

void Loading_for_ads::OnEnable() {
  num = 0;
  engine().clock().SetTimeScale(1.0f);
  PrefStore::SetInt(PrefKeys::FromNext, 0);
  if (Slider* slider = bar.Get()) slider->SetValue(0.0f);
  adsshow = false;
  ad_show = false;
  InvokeRepeating("Step", kStepSeconds, kStepSeconds);
}

void Loading_for_ads::Step() {
  if (!adsshow && num >= 40) {
    // Step 41, at about 0.82 s, is the first to see 40. Outside the menu a set revive_ad is used
    // up in place of the interstitial; in the menu it is left as it was.
    const bool inMenu = engine().ActiveSceneName() == SceneNames::MainMenu;
    if (inMenu || !GamePlayManager::revive_ad) {
      if (AllAdsController* ads = AllAdsController::instance.Get()) ads->ShowInterstitial();
    } else {
      GamePlayManager::revive_ad = false;
    }
    adsshow = true;
  }
  if (adsshow && num >= 80) ad_show = true;
  // num becomes 101 on step 101, so step 102, about 2.04 s in, ends the run.
  if (num > 100) {
    Invoke("hide_loading", 0.3);
    CancelInvoke("Step");
    return;
  }
  ++num;
  Slider* slider = bar.Get();
  // The label is written before the bar moves, so it trails the bar by one step.
  if (Text* label = percentage.Get(); label && slider) label->text = FormatNumber(slider->value()) + "%";
  if (slider) slider->SetValue(static_cast<float>(num));
}

void Loading_for_ads::hide_loading() { gameObject()->SetActive(false); }

void Loading_for_ads::hide_ads() { Invoke("hide_loading", 0.3); }

}  // namespace stunt
